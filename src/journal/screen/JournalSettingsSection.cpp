/*
 * Builds the settings row for the practice journal. A bold title sits over a wrapping grey
 * description, which takes the spare width, with an Open button on the right. The button's
 * red-tinted style and the description's colour are worked out again whenever the shared
 * Appearance changes. A click walks up the parent widgets to the nearest Screen and presents the
 * journal screen over it.
 */
#include "JournalSettingsSection.h"

#include "JournalViewController.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/SystemColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quintavo {

JournalSettingsSection::JournalSettingsSection(JournalRecorder& recorder, QWidget* parent)
    : QWidget(parent), recorder(recorder) {
    setObjectName(QStringLiteral("JournalSettingsSection"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(tr("Practice Journal"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* detail = new QLabel(tr("Minutes per day, streak and tempo progress of every session"), this);
    detail->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    button = new QPushButton(tr("Open…"), this);
    button->setObjectName(QStringLiteral("openJournal"));
    button->setAutoDefault(false);
    row->addWidget(button);
    connect(button, &QPushButton::clicked, this, &JournalSettingsSection::openJournal);
    // Like the settings screen's own buttons: red text on a light red fill.
    const auto applyAppearance = [detail, this] {
        const bool dark = Appearance::shared().isDark();
        detail->setStyleSheet(QStringLiteral("color: %1;").arg(secondaryLabelColor(dark).name()));
        const QColor red = systemRed(dark);
        QColor fill = red;
        // The fill is the same red with alpha 60 of 255 in dark, about 24 percent, and 30 of 255
        // in light, about 12 percent.
        fill.setAlpha(dark ? 60 : 30);
        button->setStyleSheet(QStringLiteral("QPushButton { border-radius: 6px; padding: 8px 16px; color: %1;"
                                             " background: %2; border: none; }"
                                             "QPushButton:focus { border: 2px solid %1; }")
                                  .arg(red.name(), fill.name(QColor::HexArgb)));
    };
    applyAppearance();
    // Connected with detail as the context, so the restyling stops once that label is destroyed;
    // detail and button are both children of this row.
    connect(&Appearance::shared(), &Appearance::changed, detail, applyAppearance);
}

void JournalSettingsSection::openJournal() {
    // Presents from the nearest enclosing Screen. If the row sits inside none, the click does
    // nothing.
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget())
        if (auto* screen = qobject_cast<Screen*>(up)) {
            JournalViewController::present(screen, recorder);
            return;
        }
}

} // namespace quintavo
