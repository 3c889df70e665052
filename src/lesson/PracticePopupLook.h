#pragma once

class QLabel;
class QPushButton;

namespace quintavo {

// What the two practice popups share: a bold title, and a "Disable" button
// drawn as a destructive action across the full width.
void applyPracticePopupLook(QLabel* title, QPushButton* disableButton);

} // namespace quintavo
