#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <vector>

class QTimer;

namespace quintavo {

class PagingScrollView;

// What a paging view asks its owner, in this order of declaration.
class PagingScrollViewDelegate {
public:
    virtual ~PagingScrollViewDelegate() = default;
    // Builds the view of one page; the paging view takes it over.
    virtual QWidget* viewForPage(PagingScrollView* pagingView, int pageIndex) = 0;
    virtual int numberOfPages(PagingScrollView* pagingView) = 0;
    // The page now current; sent on every scroll movement, repeats included.
    virtual void pageDidChange(int pageIndex) = 0;
};

// A row of pages as wide as the view that snaps to one page at a time. It
// knows nothing of what the pages show: the delegate builds them. Every
// layout pass (a size or appearance change) throws all pages away and builds
// them again, keeping the current page. A mouse drag, a touch swipe, a
// two-finger trackpad scroll, a horizontal wheel and the notches of an
// ordinary wheel move it.
// Main thread only.
class PagingScrollView : public QWidget {
    Q_OBJECT

public:
    explicit PagingScrollView(QWidget* parent = nullptr);
    ~PagingScrollView() override;

    // Not owned: the owner outlives the view or clears it first.
    PagingScrollViewDelegate* delegate() const { return pagesDelegate; }
    void setDelegate(PagingScrollViewDelegate* delegate) { pagesDelegate = delegate; }

    // 0 for a zero width w, else floor((x − w / 2) / w) + 1 for the offset x:
    // a page is current once more than half of it shows.
    int currentPageIndex() const;

    // Builds page i through the delegate when its slot in the row is still empty, and
    // places it in the row; nothing for an index outside the list.
    void loadPage(int index);
    void loadAllPages();

    // The layout pass: the row rebuilt for the current size. Runs by itself
    // after size and appearance changes; owners call it when their pages change.
    void layoutPages();

    // The inner scrolling surface that holds the row, made on first use.
    QWidget* scrollView();
    // The page views; an empty entry is a page not built yet.
    int pageCount() const { return static_cast<int>(pages.size()); }
    QWidget* pageView(int index) const;

    // Width of the visible strip on each side of the current page where the
    // neighbouring pages show; 0 (the default) gives each page the full width.
    // Pages are then as large as pageFrame(), which is the view's size at 0.
    int neighbourPeek() const { return peek; }
    void setNeighbourPeek(int pixels);

    // Horizontal content offset and the size of the whole row.
    qreal contentOffset() const { return offset; }
    void setContentOffset(qreal x);
    QSizeF contentSize() const { return content; }
    // The rectangle one page occupies, in this view's coordinates.
    QRect pageFrame() const { return frame; }

    void scrollToPage(int index, bool animated);
    bool isScrolling() const;

signals:
    // A scroll that settles on a page has come to rest (an animation ended,
    // or a gesture ended on the spot).
    void scrollingEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DragSample {
        qreal x;
        quint64 time;
    };

    void didScroll();
    void placeContent();
    qreal clampedOffset(qreal x) const;
    qreal maximumOffset() const;
    void settle(qreal velocityPerMillisecond, int startPage);
    void animateTo(qreal target);
    void stopAnimation();
    bool handleMouse(QWidget* target, QMouseEvent* event);
    qreal dragVelocity() const;

    PagingScrollViewDelegate* pagesDelegate = nullptr;
    QWidget* surface = nullptr;
    QWidget* row = nullptr;
    std::vector<QPointer<QWidget>> pages;
    QRect frame;
    QSizeF content;
    qreal offset = 0;
    int peek = 0;
    QPointer<QVariantAnimation> animation;

    // A mouse (or touch, through its mouse events) drag in progress.
    bool pressed = false;
    bool dragging = false;
    // While the page under the pointer is told to let go.
    bool cancelling = false;
    QPointer<QWidget> pressTarget;
    QPointF pressPosition;
    qreal pressOffset = 0;
    int pressPage = 0;
    std::vector<DragSample> samples;

    // Trackpad scrolling: the page it started on, and a settle for wheels
    // that report no phases.
    int wheelStartPage = 0;
    bool wheelActive = false;
    QTimer* wheelSettle = nullptr;
};

} // namespace quintavo
