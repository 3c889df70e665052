/*
 * Makes a practice popup's title bold in its own font and gives its "Disable" button system-red
 * text, stretched across the row at a fixed height.
 */
#include "PracticePopupLook.h"

#include "platform/widgets/SystemColors.h"

#include <QLabel>
#include <QPushButton>

namespace quintavo {

void applyPracticePopupLook(QLabel* title, QPushButton* disableButton) {
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    QPalette destructive = disableButton->palette();
    destructive.setColor(QPalette::ButtonText, systemRed());
    disableButton->setPalette(destructive);
    disableButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace quintavo
