/*
 * Checks what happens at start-up: the two launch counters and the delayed prompts they schedule,
 * what launching does to favorites, a bar setting and the interface's tint, which source forces
 * the dark appearance, and the newsletter offer both as a modal alert and as a notice in a message
 * bar. Each test gets the fixture's fresh settings store. The launch counter is given its own
 * ManualScheduler, so the delays it asks for can be read from the pending list before anything is
 * run.
 */
#include "ShellFixture.h"

#include "shell/AppDelegate.h"
#include "shell/LaunchCounter.h"
#include "shell/NewsletterPrompt.h"
#include "shell/ShellKeys.h"

#include "platform/widgets/AlertScreen.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/SystemColors.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

namespace quintavo {
namespace {

using StartUp = ShellFixture;

TEST_F(StartUp, LaunchCountingPromptsAtTheSixthAndAsksForReviewAtTheEleventh) {
    struct Case {
        qint64 storedStarts;
        qint64 storedForReview;
        std::vector<double> scheduled; // delays, newsletter first
        bool newsletter;
        bool review;
    };
    // Traced: stored 5 counts up to 6 and schedules the newsletter after 4.0 seconds; stored 10
    // counts up to 11 and schedules the review after 5.0. The case {6, 11} counts up to 7 and 12,
    // and nothing is scheduled. The case {5, 10} schedules both, with the newsletter's delay
    // first.
    const Case cases[] = {
        {0, 0, {}, false, false},
        {5, 5, {4.0}, true, false},
        {10, 10, {5.0}, false, true},
        {6, 11, {}, false, false},
        // The counters are kept apart: each prompts at its own count.
        {5, 10, {4.0, 5.0}, true, true},
    };
    for (const Case& c : cases) {
        // A stored count of zero removes both keys instead of writing 0, so the first case counts
        // from absent keys and still expects a value of 1.
        if (c.storedStarts > 0) {
            store.setInteger(ShellKey::appStarts, c.storedStarts);
            store.setInteger(ShellKey::appStartsForReview, c.storedForReview);
        } else {
            store.remove(ShellKey::appStarts);
            store.remove(ShellKey::appStartsForReview);
        }
        // A fresh scheduler for each case, so delays() lists only this launch's requests, in the
        // order they were asked for.
        ManualScheduler launches;
        LaunchCounter counter(store, launches.scheduler());
        bool newsletter = false;
        bool review = false;
        counter.countLaunch([&] { newsletter = true; }, [&] { review = true; });
        EXPECT_EQ(store.integerValue(ShellKey::appStarts), c.storedStarts + 1);
        EXPECT_EQ(store.integerValue(ShellKey::appStartsForReview), c.storedForReview + 1);
        EXPECT_EQ(launches.delays(), c.scheduled) << "stored " << c.storedStarts;
        // The callbacks must not run inside countLaunch; they run only when runAll drains the
        // pending steps.
        EXPECT_FALSE(newsletter || review) << "nothing before its delay";
        launches.runAll();
        EXPECT_EQ(newsletter, c.newsletter) << "stored " << c.storedStarts;
        EXPECT_EQ(review, c.review) << "stored " << c.storedForReview;
    }
}

TEST_F(StartUp, LaunchingPrunesStaleFavoritesAndResetsTheBarSwitch) {
    const Pattern& kept = catalogue().genres.at(1).subGenres.at(0).patterns.at(0);
    // The first identifier is one the catalogue lacks, so launching must drop it and keep only the
    // real pattern's identifier.
    store.setStringList(QStringLiteral("Favorites"), {QStringLiteral("99Gone Groove"), kept.identifier});
    store.setBool(ShellKey::barsApplyChromelessEverywhere, true);
    ASSERT_TRUE(AppDelegate::didFinishLaunching(*qApp, progress, store));
    EXPECT_EQ(progress.favorites(), QStringList{kept.identifier});
    // Checking contains first shows that the switch is written back as false, not merely removed.
    ASSERT_TRUE(store.contains(ShellKey::barsApplyChromelessEverywhere));
    EXPECT_FALSE(store.boolValue(ShellKey::barsApplyChromelessEverywhere));
    // Red is the tint of the whole interface.
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), systemRed());
    EXPECT_EQ(QApplication::palette().color(QPalette::Link), systemRed());
}

TEST_F(StartUp, TheAppearanceIsForcedFromTheCommandLineThenTheSetting) {
    // The command line wins over the setting. With neither set there is no forced appearance; in
    // the last case "light" on the command line beats a stored "dark".
    EXPECT_EQ(AppDelegate::forcedDarkAppearance({}, {}), std::nullopt);
    EXPECT_EQ(AppDelegate::forcedDarkAppearance(QStringLiteral("dark"), {}), true);
    EXPECT_EQ(AppDelegate::forcedDarkAppearance({}, QStringLiteral("light")), false);
    EXPECT_EQ(AppDelegate::forcedDarkAppearance(QStringLiteral("light"), QStringLiteral("dark")), false);
}

TEST_F(StartUp, TheNewsletterOfferOpensTheSignUpAddress) {
    const QUrl address(QStringLiteral("https://quintavo.app/newsletter"));
    QList<QUrl> opened;
    Screen host;
    host.show();
    // Choice 1 is the cancel action and choice 0 is Sign up, so the address should be opened
    // exactly once over the two rounds.
    for (int choice : {1, 0}) {
        AlertScreen* alert = makeNewsletterAlert(address, [&](const QUrl& url) {
            opened.append(url);
            return true;
        });
        EXPECT_EQ(alert->title(), QStringLiteral("Quintavo Mailing List"));
        ASSERT_EQ(alert->actions().size(), 2);
        EXPECT_EQ(alert->actions().at(0).title, QStringLiteral("Sign up"));
        EXPECT_EQ(alert->actions().at(1).style, AlertActionStyle::cancel);
        EXPECT_TRUE(alert->message().startsWith(QStringLiteral("By signing up here")));
        host.presentAlert(alert, false);
        // The QPointer turns null if the alert is deleted after the choice, so the wait below ends
        // whether the alert is hidden or destroyed.
        QPointer<AlertScreen> shown(alert);
        alert->choose(choice);
        // The alert is dismissed with a fade, so the loop waits for it to close before the next
        // round presents another alert on the same host.
        ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
        settle();
    }
    EXPECT_EQ(opened, QList<QUrl>{address}) << "Cancel opens nothing";
}

// At start-up the offer is a notice in the window's bar, not a modal alert:
// the lesson keeps the keyboard. A sign-up no program opened says so there.
TEST_F(StartUp, TheNewsletterNoticeWaitsInTheBarAndSaysWhenNoBrowserOpened) {
    const QUrl address(QStringLiteral("https://quintavo.app/newsletter"));
    for (const bool browserOpens : {true, false}) {
        SCOPED_TRACE(browserOpens);
        MessageBar bar;
        bar.show();
        QList<QUrl> opened;
        // The opener's return value reports whether a program opened the address. On false, the
        // bar must keep a message saying so.
        offerNewsletter(&bar, address, [&](const QUrl& url) {
            opened.append(url);
            return browserOpens;
        });
        ASSERT_EQ(bar.messages().size(), 1);
        EXPECT_TRUE(bar.messages().first().startsWith(QStringLiteral("Quintavo Mailing List: By signing up here")));
        const auto buttons = bar.findChildren<QPushButton*>(QStringLiteral("MessageBarAction"));
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(buttons.at(0)->text(), QStringLiteral("Sign up"));
        EXPECT_EQ(buttons.at(1)->text(), QStringLiteral("Cancel"));
        // The spy is made before the click so that the messagesChanged signal is caught; wait
        // returns false if it doesn't come within a second.
        QSignalSpy changed(&bar, &MessageBar::messagesChanged);
        buttons.at(0)->click();
        ASSERT_TRUE(changed.wait(1000));
        EXPECT_EQ(opened, QList<QUrl>{address});
        EXPECT_EQ(bar.messages(), browserOpens ? QStringList{} : QStringList{unopenedAddressText(address)});
    }
}

} // namespace
} // namespace quintavo
