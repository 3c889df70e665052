#pragma once

#include <QString>

namespace quintavo {

class ListViewController;
struct ShellContext;

// The top-level sections, in the order of the sidebar and the tabs.
enum class Section { grooves = 0, practice = 1, technique = 2, hits = 3, favorites = 4, myGrooves = 5 };
inline constexpr int sectionCount = 6;

// A new list screen of the section (row 0…5 of the sidebar).
ListViewController* makeSectionScreen(ShellContext& context, int section);

} // namespace quintavo
