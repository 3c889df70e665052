/*
 * Builds the settings screen from its generated form, puts a message bar at the top of the form's
 * layout, and adds the journal, audio-output and playing-input pages only when the shell context
 * holds the objects they need. The position-marker switch is read from progress once, at
 * construction, and written back on every hide, so each route that takes the screen away stores
 * it. The reset and newsletter buttons get red style sheets, rebuilt whenever the appearance
 * changes. Addresses go through the injected opener, and one it cannot open is reported in the
 * message bar rather than failing silently.
 */
#include "AboutViewController.h"
#include "ui_AboutViewController.h"

#include "AudioOutputSection.h"
#include "ElectronicKitSection.h"
#include "NewsletterPrompt.h"
#include "SettingsDialog.h"
#include "ShellContext.h"

#include "journal/screen/JournalSettingsSection.h"
#include "platform/DeploymentSettings.h"
#include "platform/widgets/AlertScreen.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/Hud.h"
#include "platform/widgets/Localization.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/SystemColors.h"
#include "progress/ProgressStore.h"
#include "sound/AudioPlayback.h"

#include <QVBoxLayout>

namespace quintavo {

namespace {

// Colours are baked into the style sheet text when this runs, so it must be called again after
// each appearance change. The fill is the text red with alpha 60 of 255 on dark and 30 on light; a
// destructive button also gets weight 600.
void styleButton(QPushButton* button, bool destructive) {
    const bool dark = Appearance::shared().isDark();
    const QColor red = systemRed(dark);
    QColor fill = red;
    fill.setAlpha(dark ? 60 : 30);
    // Rounded corners of 6 points, red text on a light red fill; the
    // keyboard's place is a red ring.
    button->setStyleSheet(QStringLiteral("QPushButton { border-radius: 6px; padding: 8px 16px; color: %1;"
                                         " background: %2; border: 2px solid transparent; font-weight: %3; }"
                                         "QPushButton:focus { border: 2px solid %1; }")
                              .arg(red.name(), fill.name(QColor::HexArgb),
                                   destructive ? QStringLiteral("600") : QStringLiteral("normal")));
}

} // namespace

AboutViewController::AboutViewController(ShellContext& context, UrlOpener opener, QWidget* parent)
    : Screen(parent), ui(std::make_unique<Ui::AboutViewController>()), context(context), open(std::move(opener)),
      messages(new MessageBar(this)) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("AboutViewController"));
    setTitle(tr("Settings"));
    // Index 0 puts the bar above everything the form laid out.
    ui->layout->insertWidget(0, messages);
    // Loaded once here; the switch is written back only in hideEvent.
    ui->positionMarkerSwitch->setChecked(context.progress.showPositionMarker());

    // Each page is there when the program has the part it sets up. A page
    // is laid out to fit; none scrolls inside another.
    if (context.journal != nullptr)
        ui->pages->addTab(new JournalSettingsSection(*context.journal), tr("Journal"));
    if (context.engine != nullptr)
        ui->pages->addTab(new AudioOutputSection(context.store, *context.engine), tr("Audio Output"));
    // This page needs both the engine and the input; with either one null it is left out.
    if (context.engine != nullptr && context.input != nullptr)
        ui->pages->addTab(
            new ElectronicKitSection(context.store, *context.input, *context.engine, nullptr, context.microphone),
            tr("Playing Input"));
    // Starts at 1, so the first tab keeps the form's own margins; every later tab, whether from
    // the form or added above, gets 24 by 20.
    for (int page = 1; page < ui->pages->count(); ++page)
        ui->pages->widget(page)->setContentsMargins(24, 20, 24, 20);

    styleButton(ui->resetButton, true);
    styleButton(ui->newsletterButton, false);
    connect(ui->resetButton, &QPushButton::clicked, this, &AboutViewController::resetProgressButton);
    connect(ui->newsletterButton, &QPushButton::clicked, this, &AboutViewController::newsletterButton);
    // `this` as the context ends the connection when the screen is destroyed.
    connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        styleButton(ui->resetButton, true);
        styleButton(ui->newsletterButton, false);
    });
}

AboutViewController::~AboutViewController() = default;

void AboutViewController::present(Screen* from, ShellContext& context) {
    // `from` must not be null; only its top-level window is used.
    SettingsDialog::showFor(from->window(), context);
}

SwitchControl* AboutViewController::positionMarkerSwitch() const {
    return ui->positionMarkerSwitch;
}

QTabWidget* AboutViewController::pages() const {
    return ui->pages;
}

bool AboutViewController::openAddress(const QUrl& address) {
    // The result is handed back, so the newsletter alert can act on a failed open as well.
    const bool opened = open(address);
    if (!opened)
        messages->showMessage(unopenedAddressText(address));
    return opened;
}

void AboutViewController::resetProgressButton() {
    auto* alert = new AlertScreen(localized("Warning"),
                                  localized("Reset practice completion progress of all styles to 0%?\n"
                                            "This cannot be undone."));
    alert->addAction({localized("Cancel"), AlertActionStyle::cancel, {}});
    // Cancel has an empty action; Reset clears all progress and then confirms with a success HUD
    // over this screen.
    alert->addAction({localized("Reset"), AlertActionStyle::destructive, [this] {
                          context.progress.resetProgress();
                          Hud::show(this, localized("Done"), HudAnimation::success);
                      }});
    presentAlert(alert);
}

void AboutViewController::newsletterButton() {
    // The lambda routes opens through openAddress, so a failure shows in this screen's message
    // bar.
    presentAlert(makeNewsletterAlert(DeploymentSettings::shared().newsletterAddress,
                                     [this](const QUrl& address) { return openAddress(address); }));
}

void AboutViewController::done() {
    // In its own window the screen closes that window; presented over
    // another screen it is dismissed.
    if (presentingScreen() == nullptr && window() != this)
        window()->close();
    else
        dismiss(true);
}

void AboutViewController::hideEvent(QHideEvent* event) {
    // Stored before the base handler runs; closing the window, dismissal and a parent closing all
    // pass through here.
    context.progress.setShowPositionMarker(ui->positionMarkerSwitch->isChecked());
    Screen::hideEvent(event);
}

} // namespace quintavo
