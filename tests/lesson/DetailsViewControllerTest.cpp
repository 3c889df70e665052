/*
 * Drives DetailsViewController both as a plain widget and as a popover. The panel takes a pattern
 * name and details text, turns each '=' into a line break when shown, tints its template image
 * with the label colour, and offers a Done action that dismisses the popover. Panels are shown and
 * hidden through appear(), so checks see the state after showing has been handled.
 */
#include "VideoTestSupport.h"

#include "lesson/DetailsViewController.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/NavigationStack.h"
#include "platform/widgets/SystemColors.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

// Shows the panel, lets it settle and hides it again, as one appearance.
void appear(DetailsViewController& panel) {
    panel.show();
    // Lets the work queued by showing run before the caller reads the panel.
    QCoreApplication::processEvents();
    panel.hide();
}

// Each case is checked after two appearances, and both must give the same text, so showing again
// must not convert anything twice. For example, "==" gives two breaks and therefore three lines.
TEST(DetailsViewController, EqualsSignsBecomeLineBreaksOnce) {
    struct Case {
        QString details;
        QString shown;
        int lines;
    };
    const std::vector<Case> cases{
        {"Two=signs=here", "Two\nsigns\nhere", 3},
        {"- Typical Tempo: 92\n- Time Signature: 4/4\nDetails:\nGhost notes=between the backbeats",
         "- Typical Tempo: 92\n- Time Signature: 4/4\nDetails:\nGhost notes\nbetween the backbeats", 5},
        {"==", "\n\n", 3},
        {"No signs", "No signs", 1},
        {"", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.details.toStdString());
        DetailsViewController panel;
        panel.setPatternName(QStringLiteral("Paradiddle"));
        panel.setDetails(c.details);
        for (int appearance = 1; appearance <= 2; ++appearance) {
            appear(panel);
            EXPECT_EQ(panel.details(), c.shown);
            EXPECT_EQ(panel.textView()->toPlainText(), c.shown);
            // A text document always has at least one block, so empty text counts as one line and
            // each '\n' adds one.
            EXPECT_EQ(panel.textView()->document()->blockCount(), c.lines);
        }
        EXPECT_EQ(panel.patternNameLabel()->text(), "Paradiddle");
        EXPECT_EQ(panel.title(), "Info");
        EXPECT_TRUE(panel.textView()->isReadOnly());
    }
}

TEST(DetailsViewController, TemplateImageTakesTheLabelColour) {
    DetailsViewController panel;
    appear(panel);
    const QImage picture = panel.image()->pixmap().toImage();
    ASSERT_FALSE(picture.isNull());
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) == 255) {
                ++inked;
                EXPECT_EQ(QColor(picture.pixel(x, y)).rgb() & 0xffffff, labelColor(false).rgb() & 0xffffff);
            }
    // Requires at least one opaque pixel, so a blank image cannot pass.
    EXPECT_GT(inked, 0);
}

TEST(DetailsViewController, DoneDismissesThePopoverWithItsNavigationBar) {
    QWidget window;
    window.resize(800, 600);
    // The presenter is a Screen inside a shown window; presenting wraps the panel in a
    // NavigationStack whose bar carries the title and the panel's Done action as its only right
    // button.
    auto* presenter = new Screen(&window);
    presenter->resize(800, 600);
    window.show();

    auto* panel = new DetailsViewController;
    // Becomes null once the panel is deleted, which shows that dismissing also destroys the panel.
    const QPointer<DetailsViewController> alive(panel);
    panel->setPatternName(QStringLiteral("Rock 1"));
    panel->setDetails(QStringLiteral("Details:=Eighths on the hi-hat"));
    panel->presentAsPopover(presenter, {presenter, QRect(600, 46, 2, 2)}, false);

    auto* stack = qobject_cast<NavigationStack*>(presenter->presentedScreen());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->navigationBar()->title(), "Info");
    ASSERT_EQ(stack->navigationBar()->rightButtons().size(), 1);
    EXPECT_EQ(stack->navigationBar()->rightButtons().front()->defaultAction(), panel->doneAction());
    // The popover may appear later, so the test waits for visibility before reading the text.
    ASSERT_TRUE(test::waitUntil([&] { return panel->isVisible(); }));
    EXPECT_EQ(panel->textView()->toPlainText(), "Details:\nEighths on the hi-hat");

    stack->navigationBar()->rightButtons().front()->click();
    // Waits both for the presented screen to clear and for the panel to be deleted, either of
    // which may happen after further events.
    EXPECT_TRUE(test::waitUntil([&] { return presenter->presentedScreen() == nullptr && alive.isNull(); }));
}

} // namespace
} // namespace quintavo
