/*
 * Tests NavigationStack built on a root LabelScreen. Push and pop change the top screen, the
 * count, the bar's title and its back button, and the root can never be popped. It also covers
 * popToRoot, the back button, bar buttons that follow the top screen's QActions, and hiding the
 * bar. TearDown deletes the stack; a popped screen is expected to be deleted later through
 * deferred deletion.
 */
#include "platform/widgets/NavigationStack.h"

#include "TestScreens.h"
#include "platform/widgets/NavigationBar.h"

#include <QAction>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        root = new LabelScreen(QStringLiteral("Grooves"));
        stack = new NavigationStack(root);
        stack->resize(400, 600);
        stack->show();
    }
    void TearDown() override { delete stack; }

    LabelScreen* root = nullptr;
    NavigationStack* stack = nullptr;
};

TEST_F(Navigation, PushAndPopChangeTheTopScreenAndTheBar) {
    for (const bool animated : {false, true}) {
        auto* lesson = new LabelScreen(QStringLiteral("Rock 1"));
        // The spy is created on each round, so its count of 2 means this round's push and pop.
        QSignalSpy topChanges(stack, &NavigationStack::topScreenChanged);
        stack->push(lesson, animated);
        EXPECT_EQ(stack->topScreen(), lesson);
        EXPECT_EQ(stack->count(), 2);
        EXPECT_TRUE(lesson->isVisible());
        EXPECT_EQ(lesson->navigationStack(), stack);
        EXPECT_EQ(stack->navigationBar()->title(), QStringLiteral("Rock 1"));
        EXPECT_TRUE(stack->navigationBar()->isBackButtonShown());
        // The back button is labelled with the title of the screen below the top.
        EXPECT_EQ(stack->navigationBar()->backButtonText(), QStringLiteral("Grooves"));

        QPointer<LabelScreen> popped = lesson;
        EXPECT_TRUE(stack->pop(animated));
        EXPECT_EQ(stack->topScreen(), root);
        EXPECT_EQ(stack->navigationBar()->title(), QStringLiteral("Grooves"));
        EXPECT_FALSE(stack->navigationBar()->isBackButtonShown());
        EXPECT_EQ(topChanges.count(), 2);
        // The popped screen is deleted through deferred deletion; waiting and then flushing
        // DeferredDelete events makes that happen before the check.
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(popped.isNull());
    }
}

TEST_F(Navigation, RootNeverGoes) {
    // Popping with only the root left returns false and changes nothing.
    EXPECT_FALSE(stack->pop(false));
    EXPECT_EQ(stack->topScreen(), root);
}

TEST_F(Navigation, PopToRootAndBackButton) {
    stack->push(new LabelScreen(QStringLiteral("Rock")), false);
    stack->push(new LabelScreen(QStringLiteral("A title too long for a back button")), false);
    stack->push(new LabelScreen(QStringLiteral("Rock 3")), false);
    // The screen below the top has a title too long for the button, so the text falls back to
    // "Back".
    EXPECT_EQ(stack->navigationBar()->backButtonText(), QStringLiteral("Back"));
    stack->popToRoot(false);
    EXPECT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->topScreen(), root);

    auto* lesson = new LabelScreen(QStringLiteral("Rock 1"));
    stack->push(lesson, false);
    // The back button pops, as a user's click would.
    auto* back = stack->navigationBar()->findChild<QToolButton*>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_EQ(stack->topScreen(), root);
}

TEST_F(Navigation, BarItemsFollowTheTopScreen) {
    auto* lesson = new LabelScreen(QStringLiteral("Rock 1"));
    auto* fills = new QAction(QStringLiteral("Fills"), lesson);
    auto* complete = new QAction(QStringLiteral("Completed"), lesson);
    auto* favourite = new QAction(QStringLiteral("Favorite"), lesson);
    lesson->setRightItems({fills, complete, favourite});
    stack->push(lesson, false);

    // The buttons keep the order of the actions, with the first action placed furthest right.
    const QList<QToolButton*> right = stack->navigationBar()->rightButtons();
    ASSERT_EQ(right.size(), 3);
    // The first item stands outermost.
    EXPECT_GT(right[0]->mapTo(stack, QPoint()).x(), right[1]->mapTo(stack, QPoint()).x());
    EXPECT_GT(right[1]->mapTo(stack, QPoint()).x(), right[2]->mapTo(stack, QPoint()).x());

    // Hiding an action hides its button at the same index, and showing the action shows the button
    // again.
    complete->setVisible(false);
    EXPECT_TRUE(right[1]->isHidden());
    complete->setVisible(true);
    EXPECT_FALSE(right[1]->isHidden());

    // Changing the top screen's title updates the bar at once.
    lesson->setTitle(QStringLiteral("Rock 2"));
    EXPECT_EQ(stack->navigationBar()->title(), QStringLiteral("Rock 2"));
}

TEST_F(Navigation, LeftItemsReplaceTheBackButtonUnlessTheySupplementIt) {
    auto* lesson = new LabelScreen(QStringLiteral("Rock 1"));
    lesson->setLeftItems({new QAction(QStringLiteral("Edit"), lesson)});
    stack->push(lesson, false);
    // By default, left items take the back button's place; the flag below brings the back button
    // back next to them.
    EXPECT_FALSE(stack->navigationBar()->isBackButtonShown());
    lesson->setLeftItemsSupplementBackButton(true);
    EXPECT_TRUE(stack->navigationBar()->isBackButtonShown());
    EXPECT_EQ(stack->navigationBar()->leftButtons().size(), 1);
}

TEST_F(Navigation, BarHides) {
    for (const bool animated : {false, true}) {
        stack->setNavigationBarHidden(true, animated);
        EXPECT_TRUE(stack->isNavigationBarHidden());
        stack->setNavigationBarHidden(false, animated);
        EXPECT_FALSE(stack->isNavigationBarHidden());
    }
    // Beyond the flag, the bar widget itself must be hidden when hiding is not animated.
    stack->setNavigationBarHidden(true, false);
    EXPECT_TRUE(stack->navigationBar()->isHidden());
}

} // namespace
} // namespace quintavo
