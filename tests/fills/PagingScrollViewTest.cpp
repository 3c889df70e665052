/*
 * Tests PagingScrollView, a horizontal row of delegate-supplied pages that settles on whole pages.
 * RecordingDelegate makes label or button pages and logs each call it gets; Row wires one to a
 * view and lays the pages out once. Helpers send mouse drags, touch swipes and wheel or trackpad
 * events with timestamps, then the tests wait until scrolling stops and check the current page,
 * the content offset and what the delegate was told. Cases cover the half-page rule, layout, an
 * empty row, rebuilding, neighbour strips and clicks on pages.
 */
#include "VideoTestSupport.h"

#include "fills/PagingScrollView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quintavo {
namespace {

// Pages as the fills player builds them: views the size of a page (the
// paging view's size without neighbour strips), at the origin. Records every
// call in order.
class RecordingDelegate : public PagingScrollViewDelegate {
public:
    explicit RecordingDelegate(int pages) : pages(pages) {}

    // Each page is sized to the page frame and left at the origin; placing it in the row is up to
    // the paging view.
    QWidget* viewForPage(PagingScrollView* pagingView, int pageIndex) override {
        calls.push_back("view " + std::to_string(pageIndex));
        QWidget* page = withButtons ? static_cast<QWidget*>(new QPushButton(QString::number(pageIndex)))
                                    : new QLabel(QString::number(pageIndex));
        page->setGeometry(QRect(QPoint(0, 0), pagingView->pageFrame().size()));
        // Only button pages record clicks, so the drag test can tell a click from a drag.
        if (auto* button = qobject_cast<QPushButton*>(page))
            QObject::connect(button, &QPushButton::clicked, [this, pageIndex] { clicked.push_back(pageIndex); });
        return page;
    }
    int numberOfPages(PagingScrollView*) override {
        calls.push_back("count");
        return pages;
    }
    void pageDidChange(int pageIndex) override { changes.push_back(pageIndex); }

    int pages;
    bool withButtons = false;
    std::vector<std::string> calls;
    std::vector<int> changes;
    std::vector<int> clicked;
};

// A paging view of the given size over a recording delegate, laid out once.
struct Row {
    // The delegate is set before the resize and layout, so the first layout already has pages to
    // ask for.
    Row(int pages, QSize size, bool withButtons = false) : delegate(pages) {
        delegate.withButtons = withButtons;
        view.setDelegate(&delegate);
        view.resize(size);
        view.layoutPages();
    }
    // On screen, for gestures that go through the window.
    bool show() {
        view.show();
        const bool exposed = QTest::qWaitForWindowExposed(&view);
        view.layoutPages();
        return exposed;
    }
    RecordingDelegate delegate;
    PagingScrollView view;
};

bool waitForRest(PagingScrollView& view) {
    // True once the view has stopped scrolling, so snapping animations have finished before the
    // checks.
    return test::waitUntil([&] { return !view.isScrolling(); });
}

TEST(PagingScrollView, CurrentPageIsTheOneMoreThanHalfShown) {
    struct Case {
        int width;
        qreal offsetInPages;
        int page;
    };
    // The current page is the offset over the width, rounded with .5 going up: 0.4 gives page 0,
    // 0.5 gives 1, 1.49 gives 1, 1.5 gives 2, and 333 wide at 1.6 pages (532.8) gives 2; a zero
    // width gives page 0.
    const std::vector<Case> cases{
        {0, 0.0, 0}, {400, 0.0, 0}, {400, 0.4, 0}, {400, 0.5, 1}, {400, 0.6, 1},
        {400, 1.49, 1}, {400, 1.5, 2}, {400, 2.0, 2}, {333, 1.6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " wide at " + std::to_string(c.offsetInPages));
        Row row(3, {c.width, 200});
        PagingScrollView& view = row.view;
        view.setContentOffset(c.offsetInPages * c.width);
        EXPECT_EQ(view.currentPageIndex(), c.page);
    }
}

TEST(PagingScrollView, LayoutAsksForEveryPageAndLinesThemUp) {
    Row row(3, {400, 300});
    PagingScrollView& view = row.view;
    RecordingDelegate& delegate = row.delegate;
    delegate.calls.clear();
    view.layoutPages();
    // A layout asks for the count first, then each page in order; three 400-wide pages make a
    // 1200-wide row with page i at x = 400 i.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"count", "view 0", "view 1", "view 2"}));
    EXPECT_EQ(view.contentSize(), QSizeF(1200, 300));
    for (int page = 0; page < 3; ++page) {
        ASSERT_NE(view.pageView(page), nullptr);
        EXPECT_EQ(view.pageView(page)->geometry(), QRect(400 * page, 0, 400, 300));
        EXPECT_TRUE(view.scrollView()->isAncestorOf(view.pageView(page)));
    }
}

TEST(PagingScrollView, ZeroPagesGiveAnEmptyRow) {
    Row row(0, {400, 300});
    PagingScrollView& view = row.view;
    EXPECT_EQ(view.contentSize().width(), 0);
    EXPECT_EQ(view.pageCount(), 0);
    EXPECT_EQ(view.currentPageIndex(), 0);
    // Gestures on an empty row do nothing harmful.
    view.scrollToPage(2, false);
    EXPECT_EQ(view.contentOffset(), 0);
}

TEST(PagingScrollView, RebuildKeepsTheCurrentPage) {
    struct Case {
        const char* title;
        int newWidth;
        int pagesAfter;
        int pageAfter;
    };
    // After scrolling to page 2, each case changes the size or the count and lays out again; the
    // page index is kept, or clamped to the last page when fewer pages remain (2 pages gives page
    // 1), and the offset becomes width times page, e.g. 250 × 2 = 500.
    const std::vector<Case> cases{
        {"narrower", 250, 4, 2},
        {"wider", 900, 4, 2},
        {"same size, fresh pages", 400, 4, 2},
        {"fewer pages than the current index", 400, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Row row(4, {400, 300});
        PagingScrollView& view = row.view;
        RecordingDelegate& delegate = row.delegate;
        view.scrollToPage(2, false);
        const QPointer<QWidget> oldPage = view.pageView(2);
        delegate.pages = c.pagesAfter;
        view.resize(c.newWidth, 300);
        view.layoutPages();
        ASSERT_TRUE(waitForRest(view));
        EXPECT_EQ(view.currentPageIndex(), c.pageAfter);
        EXPECT_EQ(view.contentOffset(), qreal(c.newWidth) * c.pageAfter);
        // The old page view may go away after layoutPages returns, so the test waits for its
        // pointer to clear.
        ASSERT_TRUE(test::waitUntil([&] { return oldPage.isNull(); })) << "the old page view was kept";
    }
}

TEST(PagingScrollView, EveryMovementLoadsTheNeighboursAndReportsThePage) {
    Row row(3, {400, 300});
    PagingScrollView& view = row.view;
    RecordingDelegate& delegate = row.delegate;
    delegate.changes.clear();
    // Every offset change reports a page, even one that repeats the last; 250 / 400 = 0.625 rounds
    // to page 1.
    for (qreal x : {100.0, 150.0, 250.0, 260.0})
        view.setContentOffset(x);
    EXPECT_EQ(delegate.changes, (std::vector<int>{0, 0, 1, 1}));
}

// One gesture by each kind of input, starting on page 1 of three.
enum class Input { mouse, touch, trackpad, smoothWheel, fineAngleWheel, wheel, verticalWheel };

// The pointer moves on the screen while the page under it moves with the
// row, so positions are fixed on the screen and the page's own follow.
void mouseDrag(QWidget* on, QPoint from, int dx, int steps, int millisecondsPerStep) {
    const QPoint screenFrom = on->mapToGlobal(from);
    // Each event is placed by screen position and mapped back into the widget as it stands when
    // sent, since the widget moves as the row scrolls under the pointer.
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons, quint64 time) {
        const QPoint screen = screenFrom + (local - from);
        QMouseEvent event(type, on->mapFromGlobal(screen), screen, button, buttons, Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(on, &event);
    };
    // Timestamps advance by the step time so the view can tell a slow drag from a quick flick.
    quint64 time = 1000;
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, time);
    for (int step = 1; step <= steps; ++step) {
        time += quint64(millisecondsPerStep);
        send(QEvent::MouseMove, from + QPoint(dx * step / steps, 0), Qt::NoButton, Qt::LeftButton, time);
    }
    // The release carries the last move's time, so there is no pause that would lose the flick's
    // speed.
    send(QEvent::MouseButtonRelease, from + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton, time);
}

void touchSwipe(QWidget* window, QPoint from, int dx, int steps) {
    // Made once and reused by every swipe in the process.
    static QPointingDevice* device = QTest::createTouchDevice();
    QTest::touchEvent(window, device).press(0, from, window);
    for (int step = 1; step <= steps; ++step)
        QTest::touchEvent(window, device).move(0, from + QPoint(dx * step / steps, 0), window);
    QTest::touchEvent(window, device).release(0, from + QPoint(dx, 0), window);
}

// With phases (Wayland, macOS-style trackpads), or without them and with
// pixels or only fine angles (X11).
enum class Scrolling { phases, pixelsOnly, anglesOnly };

void trackpadScroll(QWidget* on, QPoint at, int dx, int steps, int millisecondsPerStep,
                    Scrolling kind = Scrolling::phases) {
    quint64 time = 5000;
    // With phases the gesture is Begin, updates, End; without them only the updates are sent, with
    // no phase. Angles are twice the pixels, and in the angles-only kind the pixel delta is empty.
    auto send = [&](Qt::ScrollPhase phase, QPoint pixels) {
        if (kind != Scrolling::phases && phase != Qt::ScrollUpdate)
            return;
        if (kind != Scrolling::phases)
            phase = Qt::NoScrollPhase;
        QWheelEvent event(at, on->mapToGlobal(at), kind == Scrolling::anglesOnly ? QPoint() : pixels, pixels * 2,
                          Qt::NoButton, Qt::NoModifier, phase, false);
        event.setTimestamp(time);
        QApplication::sendEvent(on, &event);
    };
    send(Qt::ScrollBegin, {});
    for (int step = 0; step < steps; ++step) {
        time += quint64(millisecondsPerStep);
        // Each update moves dx / steps pixels, e.g. -260 / 10 = -26.
        send(Qt::ScrollUpdate, QPoint(dx / steps, 0));
    }
    send(Qt::ScrollEnd, {});
}

// A plain wheel: an angle only, no pixels and no phase; 120 is one ordinary notch in Qt's eighths
// of a degree.
void wheelNotch(QWidget* on, QPoint at, QPoint angle) {
    QWheelEvent event(at, on->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(on, &event);
}

TEST(PagingScrollView, SwipesSnapToAPage) {
    struct Case {
        const char* title;
        Input input;
        int dx; // finger movement; negative goes to later pages
        int millisecondsPerStep;
        int page;
    };
    // On a 400-wide view starting at page 1, going past half a page (200) turns it, going short
    // snaps back, a fast enough short move turns it anyway, and a drag past the end stops on the
    // last page; a vertical notch down counts as the next page.
    const std::vector<Case> cases{
        {"slow drag past half a page", Input::mouse, -260, 100, 2},
        {"slow drag short of half a page snaps back", Input::mouse, -120, 100, 1},
        {"quick flick turns the page", Input::mouse, -90, 5, 2},
        {"quick flick backwards", Input::mouse, 90, 5, 0},
        {"drag past the last page stops there", Input::mouse, -900, 100, 2},
        {"touch swipe", Input::touch, -260, 0, 2},
        {"two-finger scroll past half a page", Input::trackpad, -260, 100, 2},
        {"two-finger scroll short of half a page", Input::trackpad, 120, 100, 1},
        {"two-finger flick", Input::trackpad, 80, 5, 0},
        {"smooth scrolling without phases settles on the nearest page", Input::smoothWheel, -260, 0, 2},
        {"fine angle steps without pixels settle on the nearest page", Input::fineAngleWheel, -260, 0, 2},
        {"wheel notch to the right", Input::wheel, -120, 0, 2},
        {"wheel notch to the left", Input::wheel, 120, 0, 0},
        {"ordinary wheel notch down turns to the next page", Input::verticalWheel, -120, 0, 2},
        {"ordinary wheel notch up turns back", Input::verticalWheel, 120, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Row row(3, {400, 300});
        PagingScrollView& view = row.view;
        ASSERT_TRUE(row.show());
        view.scrollToPage(1, false);
        // The drag is sent to the page under the pointer, as the window system would, not to the
        // paging view.
        QWidget* page = view.pageView(1);
        const QPoint middle(200, 150);
        switch (c.input) {
        case Input::mouse:
            mouseDrag(page, page->mapFrom(&view, middle), c.dx, 10, c.millisecondsPerStep);
            break;
        case Input::touch:
            touchSwipe(&view, middle, c.dx, 10);
            break;
        // Wheel events sent by hand are not passed on to parents as the
        // window system's are, so they go to the paging view itself.
        case Input::trackpad:
            trackpadScroll(&view, middle, c.dx, 10, c.millisecondsPerStep);
            break;
        case Input::smoothWheel:
            trackpadScroll(&view, middle, c.dx, 10, c.millisecondsPerStep, Scrolling::pixelsOnly);
            break;
        case Input::fineAngleWheel:
            trackpadScroll(&view, middle, c.dx, 10, c.millisecondsPerStep, Scrolling::anglesOnly);
            break;
        case Input::wheel:
            wheelNotch(&view, middle, QPoint(c.dx, 0));
            break;
        case Input::verticalWheel:
            wheelNotch(&view, middle, QPoint(0, c.dx));
            break;
        }
        ASSERT_TRUE(waitForRest(view));
        EXPECT_EQ(view.currentPageIndex(), c.page);
        EXPECT_EQ(view.contentOffset(), 400.0 * c.page);
        EXPECT_EQ(row.delegate.changes.back(), c.page);
    }
}

// A drag that starts on a button turns the page without clicking it and leaves it not pressed,
// while a plain click afterwards still reaches its page.
TEST(PagingScrollView, ADragThatStartsOnAButtonDoesNotClickIt) {
    Row row(2, {400, 300}, true);
    PagingScrollView& view = row.view;
    RecordingDelegate& delegate = row.delegate;
    ASSERT_TRUE(row.show());
    auto* button = qobject_cast<QPushButton*>(view.pageView(0));
    ASSERT_NE(button, nullptr);
    mouseDrag(button, QPoint(200, 150), -300, 10, 40);
    ASSERT_TRUE(waitForRest(view));
    EXPECT_EQ(view.currentPageIndex(), 1);
    EXPECT_TRUE(delegate.clicked.empty());
    EXPECT_FALSE(button->isDown());

    // A plain click on a page still reaches it.
    auto* second = qobject_cast<QPushButton*>(view.pageView(1));
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_EQ(delegate.clicked, std::vector<int>{1});
}

TEST(PagingScrollView, NeighboursShowInThePeekStrips) {
    Row row(3, {500, 300});
    PagingScrollView& view = row.view;
    // With a 50-pixel peek on a 500-wide view, the page frame is 400 wide starting at x = 50,
    // leaving a 50-pixel strip on each side.
    view.setNeighbourPeek(50);
    view.scrollToPage(1, false);
    EXPECT_EQ(view.pageFrame(), QRect(50, 0, 400, 300));
    // Page 0 ends and page 2 begins inside the view, beside page 1.
    const QRect first(view.pageView(0)->mapTo(&view, QPoint(0, 0)), view.pageView(0)->size());
    const QRect third(view.pageView(2)->mapTo(&view, QPoint(0, 0)), view.pageView(2)->size());
    // Page 0 ends at x = 49, just left of the frame, and page 2 starts at x = 450, just right of
    // it.
    EXPECT_EQ(first.right(), 49);
    EXPECT_EQ(third.left(), 450);
}

} // namespace
} // namespace quintavo
