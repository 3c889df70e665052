/*
 * Holds what a navigation bar shows for each screen, emitting navigationItemChanged from each
 * setter, and runs presentation. Each present call refuses while a presentation is held, wraps the
 * screen in a PresentationWindow of the right style, places it, and hands it to present, which
 * links presenter and presented and shows the window. dismiss and presentationClosedByUser clear
 * the presentation pointer first and remove whatever the presented screen presents in turn,
 * without animation. presentation and presenter are QPointers, so a deleted window or presenter
 * reads as null.
 */
#include "Screen.h"

#include "AlertScreen.h"
#include "NavigationStack.h"
#include "PresentationWindow.h"
#include "platform/Console.h"

#include <QTimer>

namespace quintavo {

Screen::Screen(QWidget* parent) : QWidget(parent) {}

Screen::~Screen() = default;

void Screen::setTitle(const QString& title) {
    screenTitle = title;
    emit navigationItemChanged();
}

void Screen::setLeftItems(const QList<QAction*>& items) {
    leftBarItems = items;
    emit navigationItemChanged();
}

void Screen::setRightItems(const QList<QAction*>& items) {
    rightBarItems = items;
    emit navigationItemChanged();
}

void Screen::setLeftItemsSupplementBackButton(bool supplement) {
    supplementBackButton = supplement;
    emit navigationItemChanged();
}

NavigationStack* Screen::navigationStack() const {
    // Stops at the first window, so a screen inside a presented window does not find its
    // presenter's stack, even though that window's parent is the presenter.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* stack = qobject_cast<NavigationStack*>(ancestor))
            return stack;
        if (ancestor->isWindow())
            break;
    }
    return nullptr;
}

Screen* Screen::presentedScreen() const {
    return presentation ? presentation->presented() : nullptr;
}

void Screen::present(PresentationWindow* window, Screen* screen, bool animated,
                     std::function<void()> completion) {
    // This link is what lets the presented screen's own dismiss reach this screen.
    screen->presenter = this;
    presentation = window;
    window->appear(animated, std::move(completion));
}

void Screen::presentPopover(Screen* screen, const PopoverAnchor& anchor, bool animated,
                            std::function<void()> completion) {
    // The screen handed over is deleted here, since presenting takes ownership even when it is
    // refused.
    if (presentation) {
        consoleLine(QStringLiteral("❌ Already presenting; not presenting ") +
                    screen->metaObject()->className());
        screen->deleteLater();
        return;
    }
    QWidget* anchorWidget = anchor.widget ? anchor.widget : this;
    const QRect local = anchor.rect.value_or(anchorWidget->rect());
    // A local rect (10, 20, 30, 40) in a widget whose origin is at global (100, 200) becomes (110,
    // 220, 30, 40).
    const QRect global(anchorWidget->mapToGlobal(local.topLeft()), local.size());
    auto* window = new PresentationWindow(PresentationWindow::Style::popover, this, screen, screen);
    window->placeBeside(global);
    present(window, screen, animated, std::move(completion));
}

void Screen::presentSheet(Screen* screen, bool animated, std::function<void()> completion) {
    if (presentation) {
        consoleLine(QStringLiteral("❌ Already presenting; not presenting ") +
                    screen->metaObject()->className());
        screen->deleteLater();
        return;
    }
    // A sheet has its own navigation bar: a screen that is not a stack gets one.
    QWidget* content =
        qobject_cast<NavigationStack*>(screen) ? static_cast<QWidget*>(screen) : new NavigationStack(screen);
    // The screen itself is passed as the presented one, so the window reads its preferred size and
    // adds the bar height.
    auto* window = new PresentationWindow(PresentationWindow::Style::sheet, this, screen, content);
    window->placeCentred();
    present(window, screen, animated, std::move(completion));
}

void Screen::presentAlert(AlertScreen* alert, bool animated, std::function<void()> completion) {
    if (presentation) {
        consoleLine(QStringLiteral("❌ Already presenting; not presenting alert ") + alert->title());
        alert->deleteLater();
        return;
    }
    auto* window = new PresentationWindow(PresentationWindow::Style::alert, this, alert, alert);
    window->placeCentred();
    present(window, alert, animated, std::move(completion));
}

bool Screen::isPresentingPopover() const {
    return presentation && presentation->style() == PresentationWindow::Style::popover;
}

void Screen::dismiss(bool animated, std::function<void()> completion) {
    if (!presentation) {
        if (presenter && presenter->presentedScreen() == this) {
            presenter->dismiss(animated, std::move(completion));
            return;
        }
        // With nothing to dismiss, the completion still runs on the event loop, and it is dropped
        // if this screen is deleted first.
        if (completion)
            QTimer::singleShot(0, this, std::move(completion));
        return;
    }
    PresentationWindow* window = presentation;
    // Cleared before the fade, so a dismiss or present made while the window fades sees nothing
    // presented.
    presentation = nullptr;
    // Whatever the presented screen presents in turn goes at once, without
    // its own animation, so only one window is seen leaving.
    if (Screen* presented = window->presented(); presented && presented->presentation)
        presented->dismiss(false);
    window->disappear(animated, std::move(completion));
}

void Screen::presentationClosedByUser(PresentationWindow* window) {
    // Ignores a window this screen no longer holds, such as one already dismissed.
    if (presentation != window)
        return;
    presentation = nullptr;
    // No completion runs here.
    if (Screen* presented = window->presented(); presented && presented->presentation)
        presented->dismiss(false);
}

} // namespace quintavo
