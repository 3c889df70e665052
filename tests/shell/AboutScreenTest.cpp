/*
 * Tests the shell's About and settings screens and the two link rules they rely on.
 * CreditsLinkPolicy and isOpenableExternally are checked as plain functions over tables of
 * addresses. The AboutScreen fixture presents an AboutViewController as a sheet on a Screen and
 * hands it a link opener that records each URL and reports success or failure from browserOpens.
 * The screen tests drive buttons and alerts, wait until a presented screen is deleted or hidden,
 * and then read back the fixture's progress store, message bar and Hud.
 */
#include "ShellFixture.h"

#include "shell/AboutViewController.h"
#include "shell/CreditsLinkPolicy.h"
#include "shell/ExternalLinks.h"
#include "shell/GroovesViewController.h"
#include "shell/SettingsDialog.h"
#include "shell/SwitchControl.h"

#include "platform/DeploymentSettings.h"
#include "platform/widgets/AlertScreen.h"
#include "platform/widgets/Hud.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/NavigationStack.h"
#include "progress/StoreKeys.h"

#include <QPointer>
#include <QSignalSpy>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

namespace quintavo {
namespace {

// Each case gives an address, whether the user activated it, the expected answer and the URL
// expected to be opened; an address that starts with a rewrite's prefix is opened as that
// rewrite's whole replacement.
TEST(CreditsLinks, EveryFollowedLinkLeavesAndRewritesComeFirst) {
    const QList<LinkRewrite> table{
        {QStringLiteral("https://quintavo.app/go/store"), QUrl(QStringLiteral("https://quintavo.app/"))},
        {QStringLiteral("https://video.quintavo.app/"), QUrl(QStringLiteral("https://video.quintavo.app/@quintavo"))},
    };
    const CreditsLinkPolicy policy(table);
    using Answer = CreditsLinkPolicy::Answer;
    struct Case {
        const char* address;
        bool activated;
        Answer answer;
        const char* opened; // nullptr: nothing opened
    };
    // The local file with activated false is the only navigation allowed inside, and an empty
    // address is cancelled with nothing opened. In the mail cases the parameter name Subject is
    // matched regardless of case and written lowercase, its encoded value such as %20 and %26 is
    // kept as written, and body, attach and cc are dropped.
    const Case cases[] = {
        {"https://quintavo.app/go/store?ref=credits", true, Answer::cancel, "https://quintavo.app/"},
        {"https://video.quintavo.app/lessons", true, Answer::cancel, "https://video.quintavo.app/@quintavo"},
        // A rewrite applies whatever started the navigation.
        {"https://video.quintavo.app/lessons", false, Answer::cancel, "https://video.quintavo.app/@quintavo"},
        {"https://www.fluidsynth.org/", true, Answer::cancel, "https://www.fluidsynth.org/"},
        // Prefixes are compared as written, case and all.
        {"https://quintavo.app/GO/store", true, Answer::cancel, "https://quintavo.app/GO/store"},
        {"file:///usr/share/quintavo/credits.html", false, Answer::allow, nullptr},
        {"", true, Answer::cancel, nullptr},
        // Mail links keep their address and subject, nothing else.
        {"mailto:hello@quintavo.app", true, Answer::cancel, "mailto:hello@quintavo.app"},
        {"mailto:hello@quintavo.app?attach=/etc/passwd", true, Answer::cancel, "mailto:hello@quintavo.app"},
        {"mailto:hello@quintavo.app?Subject=Hi%20there%26more&body=x&attach=/etc/passwd&cc=a@b.c", true,
         Answer::cancel, "mailto:hello@quintavo.app?subject=Hi%20there%26more"},
        {"mailto:hello@quintavo.app?attach=%2Fetc%2Fshadow&subject=Credits", true, Answer::cancel,
         "mailto:hello@quintavo.app?subject=Credits"},
    };
    for (const Case& c : cases) {
        const auto decision = policy.decide(QUrl(QString::fromLatin1(c.address)), c.activated);
        EXPECT_EQ(decision.answer, c.answer) << c.address;
        // With no expected address, the decision's open value must test false.
        if (c.opened)
            EXPECT_EQ(decision.open, QUrl(QString::fromLatin1(c.opened))) << c.address;
        else
            EXPECT_FALSE(decision.open) << c.address;
    }
}

TEST(ExternalLinks, OnlyWebAndMailAddressesLeaveTheProgram) {
    struct Case {
        const char* address;
        bool openable;
    };
    const Case cases[] = {
        {"https://quintavo.app/newsletter", true}, {"http://quintavo.app/", true},
        {"mailto:hello@quintavo.app", true},       {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},            {"https://", false},
        {"smb://server/share", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isOpenableExternally(QUrl(QString::fromLatin1(c.address))), c.openable) << c.address;
}

class AboutScreen : public ShellFixture {
protected:
    // The opener lambda captures this, so the fixture must outlive the controller; settle() lets
    // the presentation finish before the caller inspects the screen.
    AboutViewController* open() {
        auto* about = new AboutViewController(context, [this](const QUrl& url) {
            opened.append(url);
            return browserOpens;
        });
        host.resize(800, 700);
        host.show();
        host.presentSheet(about, false);
        settle();
        return about;
    }

    Screen host;
    QList<QUrl> opened;
    // What the recording opener reports; tests set it false to act as a browser that fails to
    // start.
    bool browserOpens = true;
};

TEST_F(AboutScreen, ShowsTheStoredSwitchWhichItStoresOnClose) {
    // Both starting values are run, so the switch is proven to show the stored value rather than a
    // fixed default, and the click must change the stored value only after done().
    for (bool stored : {false, true}) {
        progress.setShowPositionMarker(stored);
        AboutViewController* about = open();
        EXPECT_EQ(about->positionMarkerSwitch()->isChecked(), stored);
        about->positionMarkerSwitch()->click();
        EXPECT_EQ(progress.showPositionMarker(), stored) << "stored only when the screen goes";
        // The QPointer becomes null if the controller is deleted, so the wait below accepts either
        // deletion or hiding.
        QPointer<AboutViewController> screen(about);
        about->done();
        EXPECT_EQ(host.presentedScreen(), nullptr);
        ASSERT_TRUE(waitFor([&] { return !screen || !screen->isVisible(); }));
        EXPECT_EQ(progress.showPositionMarker(), !stored);
        settle();
    }
}

TEST_F(AboutScreen, ResetClearsEveryCompletionListAfterConfirmation) {
    auto* grooves = new GroovesViewController(context);
    NavigationStack list(grooves);
    list.show();
    const SubGenre& subGenre = catalogue().genres.at(0).subGenres.at(0);
    // One completion and one favourite are set so the reset can be seen to clear completion while
    // leaving favourites alone.
    progress.setComplete(subGenre.patterns.at(0), true);
    progress.setFavorites({subGenre.patterns.at(1).identifier});
    emit progress.completionChanged();
    ASSERT_NE(grooves->model()->indexOf(0, 0).data(CatalogueListModel::CompletionTextRole).toString(),
              QStringLiteral("0%"));

    AboutViewController* about = open();
    QSignalSpy posted(&progress, &ProgressStore::completionChanged);
    // Choice 0 cancels and must leave the completion key in the store; choice 1 resets and removes
    // it. Action 1 is the destructive one.
    for (int choice : {0, 1}) { // Cancel first, then Reset
        about->resetProgressButton();
        auto* alert = qobject_cast<AlertScreen*>(about->presentedScreen());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), QStringLiteral("Warning"));
        EXPECT_EQ(alert->actions().at(1).style, AlertActionStyle::destructive);
        QPointer<AlertScreen> shown(alert);
        alert->choose(choice);
        ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
        settle();
        EXPECT_EQ(store.contains(ProgressStore::completionKey(subGenre.patterns.at(0))), choice == 0);
    }
    // Over the cancel and the reset together, completionChanged is posted exactly once.
    ASSERT_EQ(posted.count(), 1);
    EXPECT_EQ(progress.favorites(), QStringList{subGenre.patterns.at(1).identifier});
    // Every sub-genre row under the first genre header must read 0% after the reset.
    for (int row = 0; row < grooves->model()->rowCount(grooves->model()->index(0, 0)); ++row)
        EXPECT_EQ(grooves->model()->indexOf(0, row).data(CatalogueListModel::CompletionTextRole).toString(),
                  QStringLiteral("0%"));
    const auto huds = about->window()->findChildren<Hud*>();
    // Exactly one Hud remains in the window, carrying the confirmation text.
    ASSERT_EQ(huds.size(), 1);
    EXPECT_EQ(huds.first()->text(), QStringLiteral("Done"));
}

TEST_F(AboutScreen, TheSettingsAreInAWindowOfTheirOwnThatReturnCloses) {
    QWidget window;
    window.show();
    // showFor returns the existing dialog for a window rather than making a second one, as the
    // later call checks.
    SettingsDialog* dialog = SettingsDialog::showFor(&window, context);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(SettingsDialog::showFor(&window, context), dialog) << "one per window";
    // The journal's, audio output's and kit's settings are pages, not one long column.
    EXPECT_GE(dialog->settings()->pages()->count(), 2);
    // No scroll area anywhere inside confirms the settings are split into pages rather than
    // scrolled.
    EXPECT_EQ(dialog->findChildren<QScrollArea*>().size(), 0);

    QPointer<SettingsDialog> shown(dialog);
    dialog->settings()->positionMarkerSwitch()->setFocus();
    QTest::keyClick(dialog->settings()->positionMarkerSwitch(), Qt::Key_Return);
    // Return on the focused switch closes the dialog, and the wait needs the QPointer to become
    // null, meaning the dialog is deleted, not merely hidden.
    ASSERT_TRUE(waitFor([&] { return !shown; }));
}

// With the opener reporting failure, the newsletter button first shows an alert; choosing action 0
// tries the deployment's newsletter address once, and the failure appears in the screen's message
// bar as unopenedAddressText.
TEST_F(AboutScreen, AMailingListSignUpNoProgramOpenedIsSaidInTheWindow) {
    browserOpens = false;
    AboutViewController* about = open();
    about->newsletterButton();
    auto* alert = qobject_cast<AlertScreen*>(about->presentedScreen());
    ASSERT_NE(alert, nullptr);
    QPointer<AlertScreen> shown(alert);
    alert->choose(0);
    ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
    EXPECT_EQ(opened, QList<QUrl>{DeploymentSettings::shared().newsletterAddress});
    EXPECT_EQ(about->messageBar()->messages(),
              QStringList{unopenedAddressText(DeploymentSettings::shared().newsletterAddress)});
}

TEST_F(AboutScreen, AboutShowsTheVersionAndCreditsWhoseLinksNeverNavigateInside) {
    QWidget window;
    AboutDialog about(context, [this](const QUrl& url) {
        opened.append(url);
        return browserOpens;
    }, &window);
    // The version text must contain two spaces followed by an opening parenthesis.
    EXPECT_TRUE(AboutDialog::versionText().contains(QStringLiteral("  (")));
    QTextBrowser* credits = about.creditsView();
    const QUrl page = credits->source();
    ASSERT_TRUE(page.isLocalFile());
    EXPECT_FALSE(credits->toPlainText().isEmpty());
    // A rewrite prefix from the deployment settings, clicked as a link, must reach the opener as
    // its replacement, while an address matching no rewrite is passed on unchanged.
    const LinkRewrite& store = DeploymentSettings::shared().linkRewrites.at(4);
    emit credits->anchorClicked(QUrl(store.prefix));
    emit credits->anchorClicked(QUrl(QStringLiteral("https://www.qt.io/")));
    settle();
    EXPECT_EQ(opened, (QList<QUrl>{store.replacement, QUrl(QStringLiteral("https://www.qt.io/"))}));
    // The credits view stays on its local page: clicked links go to the opener and never navigate
    // the text browser itself.
    EXPECT_EQ(credits->source(), page);
    EXPECT_TRUE(about.messageBar()->messages().isEmpty());

    // Once the opener starts failing, the same click leaves a message bar line instead of passing
    // silently.
    browserOpens = false;
    emit credits->anchorClicked(QUrl(QStringLiteral("https://www.qt.io/")));
    EXPECT_EQ(about.messageBar()->messages(), QStringList{unopenedAddressText(QUrl(QStringLiteral("https://www.qt.io/")))});
}

} // namespace
} // namespace quintavo
