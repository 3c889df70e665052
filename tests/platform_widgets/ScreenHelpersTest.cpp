/*
 * Checks small screen helpers: the settings gear in a screen's navigation bar, list backgrounds
 * that follow the shared Appearance, dark-appearance detection, and the push transition's timing
 * and overlay. Appearance::shared() is process-wide, so each test that forces it ends with
 * force(std::nullopt), and later tests see the palette-based choice again.
 */
#include "platform/widgets/ScreenHelpers.h"

#include "TestScreens.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/NavigationStack.h"
#include "platform/widgets/PushTransition.h"
#include "platform/widgets/SystemColors.h"

#include <QAction>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

TEST(SettingsButton, GearOpensTheSettingsItWasGiven) {
    auto* list = new LabelScreen(QStringLiteral("Grooves"));
    // The stack exists before the button is added, and the button is then read from the stack's
    // bar, so addSettingsButton reaches the bar that holds the screen.
    NavigationStack stack(list);
    int opened = 0;
    addSettingsButton(list, [&opened] { ++opened; });
    ASSERT_EQ(stack.navigationBar()->rightButtons().size(), 1);
    QToolButton* button = stack.navigationBar()->rightButtons().front();
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Settings"));
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // One click runs the given callback exactly once.
    button->click();
    EXPECT_EQ(opened, 1);
}

TEST(ListBackground, FollowsTheAppearance) {
    LabelScreen screen(QStringLiteral("Grooves"));
    auto* table = new QListView(&screen);
    Appearance::shared().force(false);
    // The background is applied while light is forced; the checks after forcing dark show that it
    // keeps following later appearance changes, for the viewport's Base role and the screen's
    // Window role alike.
    applyListBackground(&screen, table);
    EXPECT_EQ(table->viewport()->palette().color(QPalette::Base), systemBackground(false));
    Appearance::shared().force(true);
    EXPECT_EQ(table->viewport()->palette().color(QPalette::Base), systemBackground(true));
    EXPECT_EQ(screen.palette().color(QPalette::Window), systemBackground(true));
    Appearance::shared().force(std::nullopt);
}

TEST(Appearance, DarkAppearanceOfAWidget) {
    QWidget widget;
    QPalette dark = widget.palette();
    // A Window colour of (30, 30, 30) makes the palette dark, which decides while nothing is
    // forced; a forced value overrides the palette either way.
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    widget.setPalette(dark);
    Appearance::shared().force(std::nullopt);
    EXPECT_TRUE(isDarkAppearance(&widget));
    Appearance::shared().force(false);
    EXPECT_FALSE(isDarkAppearance(&widget));
    Appearance::shared().force(true);
    EXPECT_TRUE(isDarkAppearance(&widget));
    // Under forced dark, systemRed is (255, 69, 58).
    EXPECT_EQ(systemRed(), QColor(255, 69, 58));
    Appearance::shared().force(std::nullopt);
}

TEST(PushTransition, SlidesForThreeTenthsEasingInAndOut) {
    const PushTransition transition = pushTransition(TransitionSide::fromLeft);
    EXPECT_EQ(transition.side, TransitionSide::fromLeft);
    EXPECT_EQ(transition.durationMilliseconds, 300);
    // The easing is symmetric and slow at both ends: 0.5 at the midpoint, under 0.15 at 0.2, over
    // 0.85 at 0.8.
    EXPECT_NEAR(transition.easing.valueForProgress(0.5), 0.5, 0.01);
    EXPECT_LT(transition.easing.valueForProgress(0.2), 0.15);
    EXPECT_GT(transition.easing.valueForProgress(0.8), 0.85);
}

TEST(PushTransition, ContentIsFinalAtOnceAndTheSlideCleansUp) {
    QWidget view;
    view.resize(300, 200);
    auto* label = new QLabel(QStringLiteral("Rock 1"), &view);
    view.show();
    PushTransition transition = pushTransition(TransitionSide::fromRight);
    // The duration is shortened to 30 ms so the polling loop below ends quickly.
    transition.durationMilliseconds = 30;
    transition.perform(&view, [label] { label->setText(QStringLiteral("Rock 2")); });
    // The change runs synchronously inside perform, so the label is final before any animation
    // frame; only the overlay slides.
    EXPECT_EQ(label->text(), QStringLiteral("Rock 2"));
    QWidget* overlay = view.findChild<QWidget*>(QStringLiteral("pushTransitionOverlay"));
    ASSERT_NE(overlay, nullptr);
    // The overlay lets mouse events through to the content beneath it.
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Polls at most 200 times, 5 ms apart (about one second), until the overlay removes itself.
    for (int round = 0; round < 200 && view.findChild<QWidget*>(QStringLiteral("pushTransitionOverlay"));
         ++round)
        QTest::qWait(5);
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("pushTransitionOverlay")), nullptr);
}

} // namespace
} // namespace quintavo
