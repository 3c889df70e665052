#pragma once

#include <QString>

namespace quintavo {

class ListViewController;
struct ShellContext;

// The five top-level sections, in the order of the sidebar and the tabs.
enum class Section { grooves = 0, practice = 1, technique = 2, hits = 3, favorites = 4 };
inline constexpr int sectionCount = 5;

// A new list screen of the section (row 0…4 of the sidebar).
ListViewController* makeSectionScreen(ShellContext& context, int section);

} // namespace quintavo
