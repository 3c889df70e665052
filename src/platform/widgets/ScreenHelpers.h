#pragma once

#include <functional>

class QAbstractItemView;
class QAction;

namespace quintavo {

class Screen;

// Puts a bold gear ("gearshape.fill") as the screen's right navigation item;
// its accessible name is "Settings" and pressing it runs `openSettings`.
// Returns the action behind the button.
QAction* addSettingsButton(Screen* screen, std::function<void()> openSettings);

// The background of list screens: the system background colour behind the
// screen and its table, following light and dark.
void applyListBackground(Screen* screen, QAbstractItemView* table);

} // namespace quintavo
