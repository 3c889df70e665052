#include "PresentationWindow.h"

#include "NavigationBar.h"
#include "Screen.h"
#include "SystemColors.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quintavo {

namespace {

constexpr int fadeMilliseconds = 200;
constexpr int popoverGap = 8;
constexpr int windowMargin = 10;
const QSize defaultSheetSize(540, 620);

Qt::WindowFlags flagsFor(PresentationWindow::Style style) {
    switch (style) {
    case PresentationWindow::Style::popover:
        return Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    case PresentationWindow::Style::sheet:
        return Qt::Dialog;
    case PresentationWindow::Style::alert:
        return Qt::Dialog | Qt::FramelessWindowHint;
    }
    return Qt::Dialog;
}

QRect availableArea(const QWidget* widget) {
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

} // namespace

PresentationWindow::PresentationWindow(Style style, Screen* presenter, Screen* presented, QWidget* content)
    : QWidget(presenter, flagsFor(style)), presentationStyle(style), presenter(presenter),
      presentedScreen(presented) {
    if (style != Style::popover)
        setWindowModality(Qt::WindowModal);
    if (style != Style::sheet)
        setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(presented->title());
    auto* layout = new QVBoxLayout(this);
    const int inset = style == Style::sheet ? 0 : 1;
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(content);
    resize(contentSize());
}

QSize PresentationWindow::contentSize() const {
    QSize wanted = presentedScreen ? presentedScreen->preferredContentSize() : QSize();
    if (wanted.isEmpty()) {
        wanted = presentationStyle == Style::sheet ? defaultSheetSize : sizeHint();
        if (presentationStyle == Style::alert)
            wanted.setWidth(std::max(wanted.width(), 270));
    } else if (presentationStyle == Style::sheet) {
        // The sheet's own navigation bar comes on top of the content.
        wanted.rheight() += NavigationBar::barHeight;
    } else {
        const QMargins frame = layout()->contentsMargins();
        wanted += QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    }
    return wanted;
}

void PresentationWindow::placeBeside(const QRect& globalAnchor) {
    const QRect area = availableArea(presenter);
    QSize size = contentSize().boundedTo(area.size() - QSize(2 * windowMargin, 2 * windowMargin));
    resize(size);
    int x = globalAnchor.center().x() - size.width() / 2;
    int y = globalAnchor.bottom() + 1 + popoverGap;
    // On the side of the anchor with more room, so that neighbouring
    // anchors open their popovers the same way, and on screen always.
    const int roomBelow = area.bottom() - globalAnchor.bottom();
    const int roomAbove = globalAnchor.top() - area.top();
    if (roomAbove > roomBelow)
        y = globalAnchor.top() - popoverGap - size.height();
    x = std::clamp(x, area.left() + windowMargin,
                   std::max(area.left() + windowMargin, area.right() - windowMargin - size.width()));
    y = std::clamp(y, area.top() + windowMargin,
                   std::max(area.top() + windowMargin, area.bottom() - windowMargin - size.height()));
    move(x, y);
}

void PresentationWindow::placeCentred() {
    const QWidget* over = presenter ? presenter->window() : nullptr;
    const QRect frame = over ? QRect(over->mapToGlobal(QPoint(0, 0)), over->size()) : availableArea(over);
    QSize size = contentSize();
    if (presentationStyle == Style::sheet)
        size = size.boundedTo(frame.size() - QSize(2 * windowMargin, 2 * windowMargin))
                   .expandedTo(QSize(200, 150));
    resize(size);
    move(frame.center() - QPoint(size.width() / 2, size.height() / 2));
}

void PresentationWindow::fade(qreal from, qreal to, bool animated, std::function<void()> done) {
    if (!animated) {
        setWindowOpacity(to);
        done();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(fadeMilliseconds);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setWindowOpacity(value.toReal()); });
    connect(animation, &QVariantAnimation::finished, this, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PresentationWindow::appear(bool animated, std::function<void()> completion) {
    setWindowOpacity(animated ? 0.0 : 1.0);
    show();
    raise();
    activateWindow();
    // A window manager hands the activation to the window the user picked,
    // also when a modal sheet covers it; its keys then reach the screen
    // behind (Space would play the lesson under the fills player). The
    // sheet takes the activation on, as a desktop's dialogs do.
    if (presentationStyle != Style::popover && presenter)
        presenter->window()->installEventFilter(this);
    fade(0.0, 1.0, animated, [completion = std::move(completion)] {
        if (completion)
            completion();
    });
}

void PresentationWindow::disappear(bool animated, std::function<void()> completion) {
    closingOnRequest = true;
    fade(windowOpacity(), 0.0, animated, [this, completion = std::move(completion)] {
        hide();
        deleteLater();
        // After the hide has been handled, so the completion sees the
        // presenter's window as the active one again. Completions work on the
        // presenter: if it is gone by then, so is the reason to run them.
        if (completion && presenter)
            QTimer::singleShot(0, presenter.data(), completion);
    });
}

bool PresentationWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && presenter && watched == presenter->window() && isVisible() &&
        !closingOnRequest)
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !closingOnRequest) {
                raise();
                activateWindow();
            }
        });
    return QWidget::eventFilter(watched, event);
}

void PresentationWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (closingOnRequest)
        return;
    closingOnRequest = true;
    if (presenter)
        presenter->presentationClosedByUser(this);
    deleteLater();
}

void PresentationWindow::keyPressEvent(QKeyEvent* event) {
    // Alerts decide themselves what Escape means (their cancel action).
    if (event->key() == Qt::Key_Escape && presentationStyle != Style::alert) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

qreal PresentationWindow::cornerRadius() const {
    return presentationStyle == Style::alert ? 14 : 10;
}

void PresentationWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (presentationStyle == Style::sheet)
        return;
    // Without a compositor the translucent corners would show black: the
    // window's shape itself is rounded.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void PresentationWindow::paintEvent(QPaintEvent*) {
    if (presentationStyle == Style::sheet)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = cornerRadius();
    painter.setPen(QPen(secondaryLabelColor(), 0.5));
    painter.setBrush(presentationStyle == Style::alert ? secondarySystemBackground() : systemBackground());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace quintavo
