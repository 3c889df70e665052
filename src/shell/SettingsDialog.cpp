/*
 * Builds the Settings and About windows, each a top-level QDialog that deletes itself on close and
 * is opened through showOwnedDialog with the desktop URL opener. Settings wraps an
 * AboutViewController above a close-button row. About shows a message bar, the title, the version,
 * the catalogue counts and the bundled credits page, and sends every clicked link through the link
 * policy and then the opener. Both dialogs size themselves with the local fitToScreen.
 */
#include "SettingsDialog.h"

#include "AboutViewController.h"
#include "CreditsLinkPolicy.h"
#include "DialogWindows.h"
#include "ShellContext.h"

#include "catalogue/DataStore.h"
#include "platform/BuildInfo.h"
#include "platform/Bundle.h"
#include "platform/DeploymentSettings.h"
#include "platform/FatalError.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/WheelGuard.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quintavo {

namespace {

// The dialog's own size, never larger than the screen the window is on.
void fitToScreen(QDialog* dialog, QSize wanted) {
    // With an owner the owner's screen is used, so the dialog fits the monitor its main window is
    // on; for example, 600x520 wanted on an 800x500 available area gives room 760x420 and a size
    // of 600x420.
    QWidget* owner = dialog->parentWidget();
    if (QScreen* screen = owner != nullptr ? owner->screen() : dialog->screen()) {
        const QSize room = screen->availableGeometry().size() - QSize(40, 80);
        wanted = wanted.boundedTo(room);
    }
    dialog->resize(wanted);
}

} // namespace

SettingsDialog::SettingsDialog(ShellContext& context, UrlOpener opener, QWidget* window)
    : QDialog(window), screen(new AboutViewController(context, std::move(opener), this)) {
    setObjectName(QStringLiteral("SettingsDialog"));
    setWindowTitle(tr("Quintavo Settings"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(screen, 1);
    QDialogButtonBox* buttons = closeButtonBox(this);
    buttons->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(buttons);
    guardWheel(this);
    // The size hint is raised to at least 600x520, then bounded by the screen, so the screen limit
    // wins over that minimum.
    fitToScreen(this, sizeHint().expandedTo(QSize(600, 520)));
}

SettingsDialog* SettingsDialog::showFor(QWidget* window, ShellContext& context) {
    return showOwnedDialog<SettingsDialog>(window, [&] { return new SettingsDialog(context, desktopUrlOpener(), window); });
}

AboutDialog::AboutDialog(ShellContext& context, UrlOpener opener, QWidget* window)
    : QDialog(window), open(std::move(opener)), credits(new QTextBrowser(this)), messages(new MessageBar(this)) {
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(tr("About Quintavo"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* title = new QLabel(QStringLiteral("Quintavo"), this);
    QFont big = title->font();
    // The title is the label's own font at 1.6 times its point size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    auto* facts = new QFormLayout;
    facts->addRow(tr("Version"), new QLabel(versionText(), this));
    facts->addRow(tr("Grooves"), new QLabel(QString::number(context.catalogue.grooveCount), this));
    facts->addRow(tr("Exercises"), new QLabel(QString::number(context.catalogue.exerciseCount), this));

    const auto page = Bundle::pathForResource(QStringLiteral("credits"), QStringLiteral("html"));
    // A missing credits page goes to fatalStop instead of opening an empty dialog.
    if (!page)
        fatalStop("Couldn't load the credits page.", "AboutDialog");
    credits->setObjectName(QStringLiteral("aboutInfoWebView"));
    credits->setAccessibleName(tr("Credits"));
    // The browser never follows a link itself; anchorClicked is the only path, and it leads
    // through followLink.
    credits->setOpenLinks(false);
    credits->setOpenExternalLinks(false);
    // Only the credits file itself is readable by the page: no search paths.
    credits->setSearchPaths({});
    credits->setSource(QUrl::fromLocalFile(*page), QTextDocument::HtmlResource);
    connect(credits, &QTextBrowser::anchorClicked, this, [this](const QUrl& address) { followLink(address, true); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messages);
    layout->addWidget(title);
    layout->addLayout(facts);
    layout->addWidget(credits, 1);
    layout->addWidget(closeButtonBox(this));
    fitToScreen(this, QSize(560, 620));
}

AboutDialog* AboutDialog::showFor(QWidget* window, ShellContext& context) {
    return showOwnedDialog<AboutDialog>(window, [&] { return new AboutDialog(context, desktopUrlOpener(), window); });
}

// For example, version 2.1 and build 340 give "2.1  (340)", with two spaces before the
// parenthesis.
QString AboutDialog::versionText() {
    return QString::fromLatin1(BuildInfo::version) + QStringLiteral("  (") +
           QString::fromLatin1(BuildInfo::buildNumber) + QLatin1Char(')');
}

void AboutDialog::followLink(const QUrl& address, bool activatedLink) {
    // Links inside the page are written absolute; a relative one is read
    // against the page it sits in.
    const QUrl absolute = address.isRelative() ? credits->source().resolved(address) : address;
    const CreditsLinkPolicy::Decision decision =
        CreditsLinkPolicy(DeploymentSettings::shared().linkRewrites).decide(absolute, activatedLink);
    // The policy may decide to open nothing; when it names an address and the opener fails, the
    // window's message bar reports that address.
    if (decision.open && !open(*decision.open))
        messages->showMessage(unopenedAddressText(*decision.open));
}

} // namespace quintavo
