/*
 * Exercises TabContainer with three tabs, each a NavigationStack around a LabelScreen, with a
 * title, a symbol and a tag equal to its position. The tests cover the initial selection,
 * switching by code and by bar buttons, the checked state of the buttons, the selectedIndexChanged
 * signal, and a pushed screen hiding the tab bar.
 */
#include "platform/widgets/TabContainer.h"

#include "TestScreens.h"
#include "platform/widgets/NavigationStack.h"

#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

class Tabs : public ::testing::Test {
protected:
    void SetUp() override {
        const QList<std::pair<QString, QString>> sections{
            {"Grooves", "music.note"}, {"Practice", "graduationcap.fill"}, {"Hits", "target"}};
        for (const auto& [title, symbol] : sections) {
            auto* stack = new NavigationStack(new LabelScreen(title));
            // The tag is read from stacks.size() before the append, so the tabs are tagged 0, 1
            // and 2.
            tabs.addTab(stack, {title, symbol, {}, {}, static_cast<int>(stacks.size())});
            stacks.append(stack);
        }
        tabs.resize(400, 700);
        // The container is shown so that the isVisible checks on the stacks mean something.
        tabs.show();
    }

    TabContainer tabs;
    QList<NavigationStack*> stacks;
};

TEST_F(Tabs, FirstTabIsSelectedAndItemsKeepTheirTags) {
    EXPECT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.selectedIndex(), 0);
    EXPECT_EQ(tabs.selectedScreen(), stacks[0]);
    for (int index = 0; index < tabs.count(); ++index) {
        EXPECT_EQ(tabs.itemAt(index).tag, index);
        EXPECT_EQ(tabs.tabButtonAt(index)->text(), tabs.itemAt(index).title);
        EXPECT_FALSE(tabs.tabButtonAt(index)->icon().isNull());
    }
}

TEST_F(Tabs, SwitchingByCodeAndByTheBar) {
    QSignalSpy changes(&tabs, &TabContainer::selectedIndexChanged);
    tabs.setSelectedIndex(2);
    EXPECT_EQ(tabs.selectedScreen(), stacks[2]);
    EXPECT_TRUE(stacks[2]->isVisible());
    EXPECT_FALSE(stacks[0]->isVisible());
    EXPECT_TRUE(tabs.tabButtonAt(2)->isChecked());
    tabs.tabButtonAt(1)->click();
    EXPECT_EQ(tabs.selectedIndex(), 1);
    EXPECT_FALSE(tabs.tabButtonAt(2)->isChecked());
    // An out-of-range index of 7 is ignored and the selection stays at 1.
    tabs.setSelectedIndex(7);
    EXPECT_EQ(tabs.selectedIndex(), 1);
    // Reselecting the current tab emits nothing, so only the changes to 2 and to 1 are recorded.
    tabs.setSelectedIndex(1);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[0][0].toInt(), 2);
    EXPECT_EQ(changes[1][0].toInt(), 1);
}

TEST_F(Tabs, PushedScreenMayHideTheTabBar) {
    auto* lesson = new LabelScreen(QStringLiteral("Rock 1"));
    lesson->setHidesBottomBarWhenPushed(true);
    stacks[0]->push(lesson, false);
    // The bar stays hidden only while the screen that asked for it is on top of the selected tab's
    // stack; switching away shows the bar, switching back hides it again, and popping the screen
    // restores it.
    EXPECT_TRUE(tabs.isTabBarHidden());
    tabs.setSelectedIndex(1);
    EXPECT_FALSE(tabs.isTabBarHidden());
    tabs.setSelectedIndex(0);
    EXPECT_TRUE(tabs.isTabBarHidden());
    stacks[0]->pop(false);
    EXPECT_FALSE(tabs.isTabBarHidden());
}

} // namespace
} // namespace quintavo
