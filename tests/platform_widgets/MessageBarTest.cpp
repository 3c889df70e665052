/*
 * Tests MessageBar laid out above a line edit that holds the keyboard focus. The bar is hidden
 * while it has no messages and never takes focus. It shows at most maxVisible messages and counts
 * the rest as waiting, and ignores a message whose text is already present. A message closes after
 * its close button or its action is clicked, and the label grows to fit wrapped text. Children are
 * found by object name, and removals that finish later are awaited through messagesChanged.
 */
#include "platform/widgets/MessageBar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// A screen with the bar above a field that has the keyboard.
struct Window {
    QWidget widget;
    MessageBar* bar = new MessageBar;
    QLineEdit* field = new QLineEdit;

    // Waits until the window is exposed and activates it, so the field really has focus; the later
    // focus checks mean something only then.
    Window() {
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(bar);
        layout->addWidget(field);
        widget.resize(600, 400);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        widget.activateWindow();
        field->setFocus();
    }
};

// Collects the texts of the message labels currently shown, in child order.
QStringList shownTexts(const MessageBar& bar) {
    QStringList texts;
    for (const QLabel* label : bar.findChildren<QLabel*>(QStringLiteral("MessageBarText")))
        texts.append(label->text());
    return texts;
}

TEST(MessageBar, HiddenUntilItHasSomethingToSay) {
    Window window;
    EXPECT_FALSE(window.bar->isVisible());
    window.bar->showMessage(QStringLiteral("The settings could not be saved"));
    EXPECT_TRUE(window.bar->isVisible());
    window.bar->dismissAll();
    EXPECT_FALSE(window.bar->isVisible());
}

TEST(MessageBar, StaysUntilClosedAndNeverTakesTheKeys) {
    Window window;
    window.bar->showMessage(QStringLiteral("No audio output: device busy"));
    QTest::qWait(50);
    EXPECT_TRUE(window.field->hasFocus());
    // Every child refuses focus, so clicking the bar never takes the keyboard away from the field.
    for (const QWidget* child : window.bar->findChildren<QWidget*>())
        EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->objectName().toStdString();

    QSignalSpy changed(window.bar, &MessageBar::messagesChanged);
    auto* close = window.bar->findChild<QToolButton*>(QStringLiteral("MessageBarClose"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    // Closing is reported through messagesChanged once it has finished, so the test waits for that
    // signal instead of checking at once.
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_TRUE(window.bar->messages().isEmpty());
    EXPECT_FALSE(window.bar->isVisible());
    EXPECT_TRUE(window.field->hasFocus());
}

TEST(MessageBar, StacksAFewAndQueuesTheRestInOrder) {
    Window window;
    const QStringList texts{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                            QStringLiteral("four"), QStringLiteral("five")};
    for (const QString& text : texts)
        window.bar->showMessage(text);
    // The text is already queued, so it is not added a second time and messages() still lists the
    // five texts once each.
    window.bar->showMessage(QStringLiteral("two")); // the same again is not repeated

    EXPECT_EQ(window.bar->messages(), texts);
    // The checks below imply maxVisible is 3: with five messages, three are shown and the waiting
    // label starts with 2.
    EXPECT_EQ(shownTexts(*window.bar), texts.mid(0, MessageBar::maxVisible));
    auto* waiting = window.bar->findChild<QLabel*>(QStringLiteral("MessageBarWaiting"));
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->text().startsWith(QStringLiteral("2")));

    // Removing a shown message moves the next queued one, "four", into view.
    window.bar->dismiss(QStringLiteral("two"));
    EXPECT_EQ(shownTexts(*window.bar), (QStringList{QStringLiteral("one"), QStringLiteral("three"),
                                                    QStringLiteral("four")}));
    window.bar->dismiss(QStringLiteral("one"));
    window.bar->dismiss(QStringLiteral("three"));
    // With two messages left, both are shown and the waiting label is removed.
    EXPECT_EQ(shownTexts(*window.bar), (QStringList{QStringLiteral("four"), QStringLiteral("five")}));
    EXPECT_EQ(window.bar->findChild<QLabel*>(QStringLiteral("MessageBarWaiting")), nullptr);
}

TEST(MessageBar, AnActionRunsOnceAndClosesItsMessage) {
    Window window;
    int signUps = 0;
    // Each action is a label together with the handler its button runs.
    window.bar->showMessage(QStringLiteral("Join the mailing list?"), MessageKind::notice,
                            {{QStringLiteral("Sign up"), [&] { ++signUps; }}});
    window.bar->showMessage(QStringLiteral("The settings could not be saved"));
    auto* button = window.bar->findChild<QPushButton*>(QStringLiteral("MessageBarAction"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Sign up"));
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

    QSignalSpy changed(window.bar, &MessageBar::messagesChanged);
    QTest::mouseClick(button, Qt::LeftButton);
    // Clicking the action runs its handler once and closes only that message; the other message
    // stays.
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_EQ(signUps, 1);
    EXPECT_EQ(window.bar->messages(), QStringList{QStringLiteral("The settings could not be saved")});
    EXPECT_TRUE(window.field->hasFocus());
}

// A long notice wraps onto as many lines as the window's width needs, and
// every line shows: the bar grows with the text, in a main window as in any
// layout, also after the window narrows.
TEST(MessageBar, ShowsEveryLineOfALongMessage) {
    QMainWindow window;
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    auto* bar = new MessageBar;
    layout->addWidget(bar);
    layout->addWidget(new QLineEdit, 1);
    window.setCentralWidget(frame);
    window.resize(900, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QString text;
    // Eight copies of the sentence, long enough to wrap onto more than two lines at either width.
    for (int sentence = 0; sentence < 8; ++sentence)
        text += QStringLiteral("You will hear about new lessons and live workshops, and get a video. ");
    bar->showMessage(text, MessageKind::notice, {{QStringLiteral("Sign up"), [] {}}});
    // Checked at 900 and again after narrowing to 600, where the same text needs more lines.
    for (const int width : {900, 600}) {
        window.resize(width, 500);
        QTest::qWait(20);
        auto* label = bar->findChild<QLabel*>(QStringLiteral("MessageBarText"));
        ASSERT_NE(label, nullptr);
        // heightForWidth gives the height the wrapped text needs at the label's current width; the
        // label must be at least that tall to show every line.
        const int needed = label->heightForWidth(label->width());
        EXPECT_GT(needed, 2 * label->fontMetrics().height()) << width;
        EXPECT_GE(label->height(), needed) << width;
    }
}

} // namespace
} // namespace quintavo
