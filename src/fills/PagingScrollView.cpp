#include "fills/PagingScrollView.h"

#include "platform/widgets/Appearance.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quintavo {

namespace {

constexpr int snapMilliseconds = 250;
// A release faster than this (pixels per millisecond) turns the page even
// when less than half of the next one shows.
constexpr qreal flickVelocity = 0.3;
// Only the last moments of a drag say how fast it ended.
constexpr quint64 velocityWindowMilliseconds = 80;
// Past either end the row follows the finger at this fraction.
constexpr qreal edgeResistance = 0.3;
// Wheels that report no gesture phases settle after this quiet time.
constexpr int wheelQuietMilliseconds = 160;
constexpr int wheelNotch = 120;

} // namespace

PagingScrollView::PagingScrollView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    wheelSettle = new QTimer(this);
    wheelSettle->setSingleShot(true);
    wheelSettle->setInterval(wheelQuietMilliseconds);
    connect(wheelSettle, &QTimer::timeout, this, [this] {
        wheelActive = false;
        settle(0, wheelStartPage);
    });
    // The pages draw in the appearance of the moment, so a change rebuilds them.
    connect(&Appearance::shared(), &Appearance::changed, this, &PagingScrollView::layoutPages);
    qApp->installEventFilter(this);
}

PagingScrollView::~PagingScrollView() {
    qApp->removeEventFilter(this);
}

QWidget* PagingScrollView::scrollView() {
    if (!surface) {
        // The surface covers the whole view so that pages beside the current
        // one stay visible in the peek strips; the row inside it moves.
        surface = new QWidget(this);
        surface->setGeometry(rect());
        row = new QWidget(surface);
        row->setGeometry(0, 0, 0, 0);
        surface->show();
        row->show();
    }
    return surface;
}

QWidget* PagingScrollView::pageView(int index) const {
    if (index < 0 || index >= pageCount())
        return nullptr;
    return pages[static_cast<std::size_t>(index)];
}

int PagingScrollView::currentPageIndex() const {
    const qreal width = frame.width();
    if (width <= 0)
        return 0;
    return static_cast<int>(std::floor((offset - width / 2) / width)) + 1;
}

void PagingScrollView::setNeighbourPeek(int pixels) {
    peek = std::max(0, pixels);
    layoutPages();
}

void PagingScrollView::resizeEvent(QResizeEvent*) {
    layoutPages();
}

void PagingScrollView::layoutPages() {
    scrollView();
    // The page is taken in the old geometry: the same page stays current
    // when the width changes, wherever the old offset would fall in the new one.
    const int page = currentPageIndex();
    const qreal oldWidth = frame.width();
    stopAnimation();

    surface->setGeometry(rect());
    const int inset = std::min(peek, std::max(0, (width() - 1) / 2));
    frame = rect().adjusted(inset, 0, -inset, 0);
    if (oldWidth > 0)
        offset = offset * frame.width() / oldWidth;

    for (QWidget* child : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    for (const QPointer<QWidget>& view : pages)
        if (view) {
            view->hide();
            view->deleteLater();
        }
    pages.clear();

    const int count = pagesDelegate ? std::max(0, pagesDelegate->numberOfPages(this)) : 0;
    pages.resize(static_cast<std::size_t>(count));
    content = QSizeF(qreal(frame.width()) * count, frame.height());
    offset = clampedOffset(offset);
    placeContent();
    loadAllPages();
    const int target = std::clamp(page, 0, std::max(0, count - 1));
    scrollToPage(target, true);
}

void PagingScrollView::loadPage(int index) {
    if (index < 0 || index >= pageCount() || !pagesDelegate)
        return;
    QPointer<QWidget>& entry = pages[static_cast<std::size_t>(index)];
    if (!entry)
        entry = pagesDelegate->viewForPage(this, index);
    if (!entry)
        return;
    if (entry->parentWidget() != row) {
        entry->setParent(row);
        entry->move(entry->width() * index, 0);
        entry->show();
    }
}

void PagingScrollView::loadAllPages() {
    for (int index = 0; index < pageCount(); ++index)
        loadPage(index);
}

qreal PagingScrollView::maximumOffset() const {
    return std::max<qreal>(0, content.width() - frame.width());
}

qreal PagingScrollView::clampedOffset(qreal x) const {
    return std::clamp<qreal>(x, 0, maximumOffset());
}

void PagingScrollView::placeContent() {
    if (!row)
        return;
    row->setGeometry(frame.x() - qRound(offset), frame.y(), qRound(content.width()), qRound(content.height()));
}

void PagingScrollView::setContentOffset(qreal x) {
    if (x == offset)
        return;
    offset = x;
    placeContent();
    didScroll();
}

void PagingScrollView::didScroll() {
    const int current = currentPageIndex();
    loadPage(current - 1);
    loadPage(current);
    loadPage(current + 1);
    if (pagesDelegate)
        pagesDelegate->pageDidChange(current);
}

void PagingScrollView::scrollToPage(int index, bool animated) {
    scrollView();
    const qreal target = clampedOffset(qreal(frame.width()) * index);
    if (animated && target != offset) {
        animateTo(target);
        return;
    }
    stopAnimation();
    setContentOffset(target);
    emit scrollingEnded();
}

bool PagingScrollView::isScrolling() const {
    return dragging || wheelActive || (animation && animation->state() == QAbstractAnimation::Running);
}

void PagingScrollView::animateTo(qreal target) {
    stopAnimation();
    animation = new QVariantAnimation(this);
    animation->setDuration(snapMilliseconds);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(offset);
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setContentOffset(value.toReal()); });
    connect(animation, &QVariantAnimation::finished, this, [this, target] {
        setContentOffset(target);
        emit scrollingEnded();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PagingScrollView::stopAnimation() {
    if (!animation)
        return;
    QVariantAnimation* running = animation;
    animation = nullptr;
    running->disconnect(this);
    running->stop();
}

void PagingScrollView::settle(qreal velocity, int startPage) {
    const qreal width = frame.width();
    if (width <= 0 || pageCount() == 0) {
        scrollToPage(0, true);
        return;
    }
    // A quick flick turns one page in its direction; otherwise the page that
    // shows most wins.
    int page = static_cast<int>(std::lround(offset / width));
    if (velocity > flickVelocity)
        page = std::max(page, startPage + 1);
    else if (velocity < -flickVelocity)
        page = std::min(page, startPage - 1);
    scrollToPage(std::clamp(page, 0, pageCount() - 1), true);
}

qreal PagingScrollView::dragVelocity() const {
    if (samples.size() < 2)
        return 0;
    const DragSample& last = samples.back();
    auto first = samples.begin();
    while (first + 1 != samples.end() && last.time - first->time > velocityWindowMilliseconds)
        ++first;
    if (last.time == first->time)
        return 0;
    // Positive: the row moves towards later pages (the finger moves left).
    return (first->x - last.x) / qreal(last.time - first->time);
}

bool PagingScrollView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Mouse events reach the widget under the pointer (or the one holding
        // the grab): the row and its pages all belong to this view.
        if (!widget || !surface || !(widget == surface || surface->isAncestorOf(widget)))
            return false;
        return handleMouse(widget, static_cast<QMouseEvent*>(event));
    }
    default:
        return false;
    }
}

bool PagingScrollView::handleMouse(QWidget* target, QMouseEvent* event) {
    if (cancelling)
        return false;
    const QPointF position = event->globalPosition();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton)
            return false;
        stopAnimation();
        pressed = true;
        dragging = false;
        pressTarget = target;
        pressPosition = position;
        pressOffset = offset;
        pressPage = currentPageIndex();
        samples = {{position.x(), event->timestamp()}};
        // The press still reaches the page: a button on it works as usual.
        return false;
    case QEvent::MouseMove: {
        if (!pressed || !(event->buttons() & Qt::LeftButton))
            return false;
        const QPointF moved = position - pressPosition;
        if (!dragging) {
            if (std::abs(moved.x()) < QGuiApplication::styleHints()->startDragDistance() ||
                std::abs(moved.x()) < std::abs(moved.y()))
                return false;
            dragging = true;
            // The page under the finger lets go without a click.
            if (pressTarget && pressTarget != surface) {
                QMouseEvent cancel(QEvent::MouseButtonRelease, QPointF(-1e6, -1e6), QPointF(-1e6, -1e6),
                                   Qt::LeftButton, Qt::NoButton, event->modifiers());
                cancelling = true;
                QCoreApplication::sendEvent(pressTarget, &cancel);
                cancelling = false;
            }
        }
        samples.push_back({position.x(), event->timestamp()});
        qreal wanted = pressOffset - moved.x();
        const qreal limit = clampedOffset(wanted);
        wanted = limit + (wanted - limit) * edgeResistance;
        setContentOffset(wanted);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (event->button() != Qt::LeftButton || !pressed)
            return false;
        pressed = false;
        if (!dragging)
            return false;
        samples.push_back({position.x(), event->timestamp()});
        dragging = false;
        settle(dragVelocity(), pressPage);
        return true;
    }
    default:
        return false;
    }
}

void PagingScrollView::wheelEvent(QWheelEvent* event) {
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const bool horizontal = pixels.isNull() ? std::abs(angle.x()) > std::abs(angle.y())
                                            : std::abs(pixels.x()) > std::abs(pixels.y());
    switch (event->phase()) {
    case Qt::ScrollBegin:
        stopAnimation();
        wheelActive = true;
        wheelStartPage = currentPageIndex();
        samples.clear();
        event->accept();
        return;
    case Qt::ScrollUpdate:
        if (!wheelActive) {
            event->ignore();
            return;
        }
        samples.push_back({-offset, event->timestamp()});
        setContentOffset(clampedOffset(offset - pixels.x()));
        samples.push_back({-offset, event->timestamp()});
        event->accept();
        return;
    case Qt::ScrollEnd:
        if (wheelActive) {
            wheelActive = false;
            // The fingers' speed decides, as for a drag (samples hold −offset,
            // so a move towards later pages counts as positive).
            settle(dragVelocity(), wheelStartPage);
        }
        event->accept();
        return;
    case Qt::ScrollMomentum:
        // The page has already been chosen when the fingers left.
        event->accept();
        return;
    case Qt::NoScrollPhase:
        break;
    }
    if (!horizontal) {
        // An ordinary mouse wheel turns the pages too, a page per notch
        // (down for the next); smooth vertical scrolling is left alone.
        if (!pixels.isNull() || angle.y() == 0 || angle.y() % wheelNotch != 0) {
            event->ignore();
            return;
        }
        event->accept();
        stopAnimation();
        const int step = angle.y() > 0 ? -1 : 1;
        scrollToPage(std::clamp(currentPageIndex() + step, 0, std::max(0, pageCount() - 1)), true);
        return;
    }
    event->accept();
    QPoint moved = pixels;
    if (pixels.isNull()) {
        if (angle.x() % wheelNotch == 0) {
            // A wheel with notches: one page per notch.
            stopAnimation();
            const int step = angle.x() > 0 ? -1 : 1;
            scrollToPage(std::clamp(currentPageIndex() + step, 0, std::max(0, pageCount() - 1)), true);
            return;
        }
        // Fine steps without pixels (touchpads on X11): about half a pixel
        // per eighth of a degree, as a scrolled list moves.
        moved = QPoint(angle.x() / 2, 0);
    }
    // Smooth scrolling without phases: follow it, settle once it is quiet.
    if (!wheelActive) {
        stopAnimation();
        wheelActive = true;
        wheelStartPage = currentPageIndex();
    }
    setContentOffset(clampedOffset(offset - moved.x()));
    wheelSettle->start();
}

void PagingScrollView::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left ? -1 : (event->key() == Qt::Key_Right ? 1 : 0);
    if (step == 0 || pageCount() == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    scrollToPage(std::clamp(currentPageIndex() + step, 0, pageCount() - 1), true);
}

} // namespace quintavo
