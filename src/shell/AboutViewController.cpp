#include "AboutViewController.h"
#include "ui_AboutViewController.h"

#include "AudioOutputSection.h"
#include "ElectronicKitSection.h"
#include "NewsletterPrompt.h"
#include "ShellContext.h"

#include "catalogue/DataStore.h"
#include "journal/screen/JournalSettingsSection.h"
#include "platform/BuildInfo.h"
#include "platform/Bundle.h"
#include "platform/FatalError.h"
#include "platform/widgets/AlertScreen.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/Hud.h"
#include "platform/widgets/Localization.h"
#include "platform/widgets/SymbolImages.h"
#include "platform/widgets/SystemColors.h"
#include "progress/ProgressStore.h"
#include "progress/StoreKeys.h"
#include "sound/AudioPlayback.h"

#include <QAction>
#include <QScrollBar>

namespace quintavo {

namespace {

void styleButton(QPushButton* button, bool destructive) {
    const bool dark = Appearance::shared().isDark();
    const QColor red = systemRed(dark);
    QColor fill = red;
    fill.setAlpha(dark ? 60 : 30);
    // Rounded corners of 6 points, red text on a light red fill.
    button->setStyleSheet(QStringLiteral("QPushButton { border-radius: 6px; padding: 8px 16px; color: %1;"
                                         " background: %2; border: none; font-weight: %3; }"
                                         "QPushButton:focus { border: 2px solid %1; }")
                              .arg(red.name(), fill.name(QColor::HexArgb),
                                   destructive ? QStringLiteral("600") : QStringLiteral("normal")));
}

} // namespace

AboutViewController::AboutViewController(ShellContext& context, UrlOpener opener, QWidget* parent)
    : Screen(parent), ui(std::make_unique<Ui::AboutViewController>()), context(context), open(std::move(opener)),
      linkPolicy(DeploymentSettings::shared().linkRewrites) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("AboutViewController"));
    setTitle(QStringLiteral("Quintavo"));
    setPreferredContentSize({580, 860});
    auto* close = new QAction(SymbolImages::icon(QStringLiteral("xmark")), tr("Close"), this);
    close->setObjectName(QStringLiteral("done"));
    connect(close, &QAction::triggered, this, &AboutViewController::done);
    setRightItems({close});

    ui->versionLabel->setText(versionText());
    ui->groovesLabel->setText(QString::number(context.catalogue.grooveCount));
    ui->exercisesLabel->setText(QString::number(context.catalogue.exerciseCount));
    ui->positionMarkerSwitch->setChecked(context.progress.showPositionMarker());

    const auto credits = Bundle::pathForResource(QStringLiteral("credits"), QStringLiteral("html"));
    if (!credits)
        fatalStop("Couldn't load the credits page.", "AboutViewController");
    // Only the credits file itself is readable by the page: no search paths.
    ui->aboutInfoWebView->setSearchPaths({});
    ui->aboutInfoWebView->setSource(QUrl::fromLocalFile(*credits), QTextDocument::HtmlResource);
    connect(ui->aboutInfoWebView, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& address) { followLink(address, true); });

    // The settings sections scroll between the facts and the credits, so a
    // short window still shows both.
    // Each section is there when the program has the part it sets up.
    if (context.journal != nullptr)
        ui->sections->addWidget(new JournalSettingsSection(*context.journal, this));
    if (context.engine != nullptr)
        ui->sections->addWidget(new AudioOutputSection(context.store, *context.engine));
    if (context.engine != nullptr && context.input != nullptr)
        ui->sections->addWidget(new ElectronicKitSection(context.store, *context.input, *context.engine, this));
    ui->sections->addStretch();

    styleButton(ui->resetButton, true);
    styleButton(ui->newsletterButton, false);
    connect(ui->resetButton, &QPushButton::clicked, this, &AboutViewController::resetProgressButton);
    connect(ui->newsletterButton, &QPushButton::clicked, this, &AboutViewController::newsletterButton);
    connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        styleButton(ui->resetButton, true);
        styleButton(ui->newsletterButton, false);
    });
}

AboutViewController::~AboutViewController() = default;

void AboutViewController::present(Screen* from, ShellContext& context) {
    auto* about = new AboutViewController(context, desktopUrlOpener());
    from->presentSheet(about);
}

QString AboutViewController::versionText() const {
    return QString::fromLatin1(BuildInfo::version) + QStringLiteral("  (") + QString::fromLatin1(BuildInfo::buildNumber)
           + QLatin1Char(')');
}

QTextBrowser* AboutViewController::creditsView() const {
    return ui->aboutInfoWebView;
}

SwitchControl* AboutViewController::positionMarkerSwitch() const {
    return ui->positionMarkerSwitch;
}

void AboutViewController::followLink(const QUrl& address, bool activatedLink) {
    // Links inside the page are written absolute; a relative one is read
    // against the page it sits in.
    const QUrl absolute = address.isRelative() ? ui->aboutInfoWebView->source().resolved(address) : address;
    const CreditsLinkPolicy::Decision decision = linkPolicy.decide(absolute, activatedLink);
    if (decision.open)
        open(*decision.open);
}

void AboutViewController::resetProgressButton() {
    auto* alert = new AlertScreen(localized("Warning"),
                                  localized("Reset practice completion progress of all styles to 0%?\n"
                                            "This cannot be undone."));
    alert->addAction({localized("Cancel"), AlertActionStyle::cancel, {}});
    alert->addAction({localized("Reset"), AlertActionStyle::destructive, [this] {
                          context.progress.resetProgress();
                          Hud::show(this, localized("Done"), HudAnimation::success);
                      }});
    presentAlert(alert);
}

void AboutViewController::newsletterButton() {
    presentAlert(makeNewsletterAlert(DeploymentSettings::shared().newsletterAddress, open));
}

void AboutViewController::done() {
    dismiss(true);
}

void AboutViewController::showEvent(QShowEvent* event) {
    Screen::showEvent(event);
    // Flash the scroll bar so it is clear the credits scroll.
    ui->aboutInfoWebView->verticalScrollBar()->setValue(0);
}

void AboutViewController::hideEvent(QHideEvent* event) {
    context.progress.setShowPositionMarker(ui->positionMarkerSwitch->isChecked());
    Screen::hideEvent(event);
}

} // namespace quintavo
