/*
 * Tests how a LabelScreen in a shown window presents and dismisses other screens: popovers
 * anchored at a widget or at a rectangle, modal sheets and alerts. Each test presents through the
 * fixture's presenter, then checks presentedScreen and the presented screen's window geometry or
 * modality. It uses eventually for anything that happens later in the event loop. Completions are
 * expected to run only after dismiss has returned, even when nothing is presented. A screen that
 * is refused or dismissed is expected to be deleted, which the QPointer guards observe.
 */
#include "TestScreens.h"
#include "platform/widgets/AlertScreen.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/NavigationStack.h"
#include "platform/widgets/PresentationWindow.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// Runs the event loop until the condition holds; the bound only stops a test
// whose condition never comes.
template <class Condition> bool eventually(Condition condition) {
    // Checks the condition before each 5 ms wait, for at most 500 rounds (about 2.5 s); the final
    // check below still counts a condition that became true during the last wait.
    for (int round = 0; round < 500 && !condition(); ++round)
        QTest::qWait(5);
    return condition();
}

class Presentation : public ::testing::Test {
protected:
    // The presenter covers the whole 900×700 window, so the anchor offsets and the sheet centring
    // are measured against the window's own geometry.
    void SetUp() override {
        window.resize(900, 700);
        presenter = new LabelScreen(QStringLiteral("Lesson"), &window);
        presenter->resize(900, 700);
        window.show();
    }

    QWidget window;
    LabelScreen* presenter = nullptr;
};

TEST_F(Presentation, PopoverSitsBesideItsAnchorAtItsPreferredSize) {
    auto* anchor = new QPushButton(QStringLiteral("Timer"), presenter);
    anchor->setGeometry(300, 100, 80, 30);
    auto* popup = new LabelScreen(QStringLiteral("Practice Timer"));
    popup->setPreferredContentSize(QSize(200, 150));
    presenter->presentPopover(popup, {anchor, std::nullopt}, false);

    ASSERT_EQ(presenter->presentedScreen(), popup);
    EXPECT_EQ(popup->presentingScreen(), presenter);
    QWidget* popover = popup->window();
    // The test expects the popover window to be 2 pixels larger than the 200×150 preferred content
    // size in each dimension, so 202×152.
    EXPECT_EQ(popover->size(), QSize(200 + 2, 150 + 2));
    // The popover is a separate window whose geometry is in screen coordinates, so the anchor's
    // rectangle is mapped to global coordinates before comparing.
    const QRect anchorOnScreen(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    EXPECT_GT(popover->geometry().top(), anchorOnScreen.bottom());
    EXPECT_NEAR(popover->geometry().center().x(), anchorOnScreen.center().x(), 2);
}

TEST_F(Presentation, PopoverAnchoredAtARectangle) {
    auto* panel = new LabelScreen(QStringLiteral("Details"));
    panel->setPreferredContentSize(QSize(160, 100));
    // A 2×2 rectangle 197 pixels from the presenter's right edge (x 703 at width 900, y 46), given
    // in the presenter's own coordinates. The popover should open below it and be centred on the
    // rectangle's centre.
    const QRect spot(presenter->width() - 197, 46, 2, 2);
    presenter->presentPopover(panel, {presenter, spot}, false);
    const QPoint spotOnScreen = presenter->mapToGlobal(spot.center());
    EXPECT_GT(panel->window()->geometry().top(), spotOnScreen.y());
    EXPECT_NEAR(panel->window()->geometry().center().x(), spotOnScreen.x(), 2);
}

TEST_F(Presentation, SheetIsModalCentredAndHasItsOwnNavigationBar) {
    auto* fills = new LabelScreen(QStringLiteral("Fills"));
    presenter->presentSheet(fills, false);
    ASSERT_EQ(presenter->presentedScreen(), fills);
    QWidget* sheet = fills->window();
    // WindowModal blocks input only to the window the sheet belongs to, not to the whole
    // application.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_NEAR(sheet->geometry().center().x(), window.geometry().center().x(), 2);
    EXPECT_NEAR(sheet->geometry().center().y(), window.geometry().center().y(), 2);
    // A sheet wraps the presented screen in its own navigation stack, whose bar shows that
    // screen's title.
    ASSERT_NE(fills->navigationStack(), nullptr);
    EXPECT_EQ(fills->navigationStack()->navigationBar()->title(), QStringLiteral("Fills"));
}

TEST_F(Presentation, DismissalCompletionRunsAfterTheDismissal) {
    // The same ordering must hold with and without animation.
    for (const bool animated : {false, true}) {
        QPointer<LabelScreen> popup = new LabelScreen(QStringLiteral("Practice Tempo"));
        presenter->presentPopover(popup, {presenter, std::nullopt}, animated);
        QStringList events;
        // The completion checks that, by the time it runs, the presenter has already forgotten the
        // popup and the popup is hidden or already deleted.
        presenter->dismiss(animated, [&] {
            events << QStringLiteral("completion");
            EXPECT_EQ(presenter->presentedScreen(), nullptr);
            EXPECT_FALSE(popup && popup->isVisible());
        });
        // This is appended after dismiss returns, so the expected order proves the completion is
        // deferred even when dismissal is not animated.
        events << QStringLiteral("dismiss returned");
        EXPECT_TRUE(eventually([&] { return events.size() == 2; })) << animated;
        EXPECT_EQ(events, QStringList({"dismiss returned", "completion"})) << animated;
        EXPECT_TRUE(eventually([&] { return popup.isNull(); })) << animated;
    }
}

TEST_F(Presentation, DismissThenRunAgainReachesTheCommandOnce) {
    // The lesson screen's rule: a command that finds something presented
    // dismisses it and runs again once the dismissal is over.
    int favouriteToggles = 0;
    // Passes itself as the dismissal completion. On the second run nothing is presented any more,
    // so the count goes up exactly once. It captures itself by reference, so it must outlive the
    // dismissal, which it does here.
    std::function<void()> toggleFavorite = [&] {
        if (presenter->presentedScreen()) {
            presenter->dismiss(true, toggleFavorite);
            return;
        }
        ++favouriteToggles;
    };
    presenter->presentPopover(new LabelScreen(QStringLiteral("Practice Timer")), {presenter, std::nullopt},
                              false);
    toggleFavorite();
    // The completion is deferred, so nothing has been counted when the first call returns.
    EXPECT_EQ(favouriteToggles, 0);
    EXPECT_TRUE(eventually([&] { return favouriteToggles == 1; }));
    // An extra wait so that a second, unwanted run of the command would show up in the count.
    QTest::qWait(20);
    EXPECT_EQ(favouriteToggles, 1);
}

TEST_F(Presentation, PresentationCompletionRunsOnceShown) {
    auto* popup = new LabelScreen(QStringLiteral("Practice Timer"));
    bool shown = false;
    // Visibility is read when the completion runs, so shown becomes true only if the popup is
    // already visible at that moment.
    presenter->presentPopover(popup, {presenter, std::nullopt}, true, [&] { shown = popup->isVisible(); });
    EXPECT_TRUE(eventually([&] { return shown; }));
}

TEST_F(Presentation, SecondPresentationWhilePresentingIsRefused) {
    auto* first = new LabelScreen(QStringLiteral("First"));
    presenter->presentPopover(first, {presenter, std::nullopt}, false);
    QPointer<LabelScreen> second = new LabelScreen(QStringLiteral("Second"));
    // A sheet is requested while the popover is still presented: the popover stays and the refused
    // screen is deleted.
    presenter->presentSheet(second, false);
    EXPECT_EQ(presenter->presentedScreen(), first);
    EXPECT_TRUE(eventually([&] { return second.isNull(); }));
}

TEST_F(Presentation, PresentedScreenDismissesItselfThroughItsPresenter) {
    auto* popup = new LabelScreen(QStringLiteral("Practice Timer"));
    presenter->presentPopover(popup, {presenter, std::nullopt}, false);
    bool done = false;
    // Dismissing from the presented screen goes through its presenter, which forgets it at once;
    // the completion still arrives later.
    popup->dismiss(false, [&] { done = true; });
    EXPECT_EQ(presenter->presentedScreen(), nullptr);
    EXPECT_TRUE(eventually([&] { return done; }));
}

TEST_F(Presentation, DismissingTakesAwayWhatThePresentedScreenPresents) {
    auto* sheet = new LabelScreen(QStringLiteral("About"));
    presenter->presentSheet(sheet, false);
    QPointer<AlertScreen> alert = new AlertScreen(QStringLiteral("Reset"), QStringLiteral("Sure?"));
    // The alert is presented by the sheet, not by the presenter, so dismissing the presenter's
    // sheet must also take the alert away and delete it.
    sheet->presentAlert(alert, false);
    presenter->dismiss(false);
    EXPECT_EQ(presenter->presentedScreen(), nullptr);
    EXPECT_TRUE(eventually([&] { return alert.isNull(); }));
}

TEST_F(Presentation, PopoverClosedByTheUserIsNoLongerPresented) {
    auto* popup = new LabelScreen(QStringLiteral("Practice Timer"));
    presenter->presentPopover(popup, {presenter, std::nullopt}, false);
    // Closing the popover's window directly, as the user would, clears presentedScreen before
    // close returns.
    popup->window()->close();
    EXPECT_EQ(presenter->presentedScreen(), nullptr);
}

TEST_F(Presentation, NothingToDismissStillRunsTheCompletion) {
    bool done = false;
    // Even with nothing to dismiss, the completion is queued rather than run inside the call.
    presenter->dismiss(true, [&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_TRUE(eventually([&] { return done; }));
}

TEST_F(Presentation, AlertActionRunsAfterTheAlertIsGoneAndOnlyOnce) {
    auto* alert =
        new AlertScreen(QStringLiteral("Reset Progress"), QStringLiteral("All completion marks go."));
    int resets = 0;
    bool alertGoneAtHandler = false;
    // A cancel-style action with no handler; the cancel button is expected to be shown in bold, at
    // index 0.
    alert->addAction({QStringLiteral("Cancel"), AlertActionStyle::cancel, {}});
    alert->addAction({QStringLiteral("Reset"), AlertActionStyle::destructive, [&] {
                          ++resets;
                          alertGoneAtHandler = presenter->presentedScreen() == nullptr;
                      }});
    presenter->presentAlert(alert, false);
    ASSERT_EQ(presenter->presentedScreen(), alert);
    EXPECT_EQ(alert->window()->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(alert->buttonAt(0)->font().bold());
    EXPECT_FALSE(alert->buttonAt(1)->font().bold());
    // The second click must not run the destructive action again, and the handler must run only
    // after the alert is gone.
    alert->buttonAt(1)->click();
    alert->buttonAt(1)->click();
    EXPECT_TRUE(eventually([&] { return resets > 0; }));
    // Gives a late second run of the handler time to show before the count is checked.
    QTest::qWait(20);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(alertGoneAtHandler);
}

TEST_F(Presentation, EscapeChoosesTheCancelActionOfAnAlert) {
    struct Case {
        QList<AlertActionStyle> styles;
        int chosen;
    };
    // With a cancel action, Escape runs it (index 1) and dismisses the alert. Without one, Escape
    // does nothing: chosen stays -1 and the alert stays presented.
    const QList<Case> cases{
        {{AlertActionStyle::normal, AlertActionStyle::cancel}, 1},
        {{AlertActionStyle::destructive, AlertActionStyle::normal}, -1},
    };
    for (const Case& item : cases) {
        auto* alert = new AlertScreen(QStringLiteral("Title"), QString());
        int chosen = -1;
        for (int index = 0; index < item.styles.size(); ++index)
            alert->addAction({QStringLiteral("Action %1").arg(index), item.styles[index],
                              [&chosen, index] { chosen = index; }});
        presenter->presentAlert(alert, false);
        QTest::keyClick(alert, Qt::Key_Escape);
        EXPECT_TRUE(eventually([&] { return chosen == item.chosen; }));
        // The presenter is empty exactly when Escape chose an action.
        EXPECT_EQ(presenter->presentedScreen() == nullptr, item.chosen >= 0);
        // Clears any alert left over so the next case can present its own; the short wait lets
        // work queued by the dismissal run.
        presenter->dismiss(false);
        QTest::qWait(10);
    }
}

} // namespace
} // namespace quintavo
