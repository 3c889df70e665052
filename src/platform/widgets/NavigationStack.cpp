/*
 * A Screen holding a QStackedWidget of screens (ui->pages) under a NavigationBar; index 0 is the
 * root and the last index is the top. Every edit runs through change(), either inside a push
 * transition or at once. Each edit ends in showTop(), which makes the top current, refreshes the
 * bar from the top and the screen below it, connects the top's navigationItemChanged and emits
 * topScreenChanged. Only the top screen stays connected to refreshBar.
 */
#include "NavigationStack.h"

#include "NavigationBar.h"
#include "PushTransition.h"
#include "ui_NavigationStack.h"

#include <QPropertyAnimation>

namespace quintavo {

NavigationStack::NavigationStack(Screen* root, QWidget* parent)
    : Screen(parent), ui(std::make_unique<Ui::NavigationStack>()) {
    ui->setupUi(this);
    // The back button pops with animation; pop does nothing at the root.
    connect(ui->navigationBar, &NavigationBar::backRequested, this, [this] { pop(true); });
    // A stack in a sheet or a tab is named after its root screen.
    setTitle(root->title());
    push(root, false);
}

NavigationStack::~NavigationStack() = default;

QList<Screen*> NavigationStack::screens() const {
    QList<Screen*> list;
    for (int index = 0; index < ui->pages->count(); ++index)
        list.append(static_cast<Screen*>(ui->pages->widget(index)));
    return list;
}

Screen* NavigationStack::topScreen() const {
    return count() ? static_cast<Screen*>(ui->pages->widget(count() - 1)) : nullptr;
}

Screen* NavigationStack::rootScreen() const {
    return count() ? static_cast<Screen*>(ui->pages->widget(0)) : nullptr;
}

int NavigationStack::count() const {
    return ui->pages->count();
}

NavigationBar* NavigationStack::navigationBar() const {
    return ui->navigationBar;
}

void NavigationStack::change(bool animated, bool forward, const std::function<void()>& edit) {
    // A push slides in from the right and a pop from the left.
    if (animated)
        pushTransition(forward ? TransitionSide::fromRight : TransitionSide::fromLeft)
            .perform(ui->pages, edit);
    else
        edit();
}

void NavigationStack::push(Screen* screen, bool animated) {
    // The first push (count 0) is never animated, since there is nothing to slide from.
    change(animated && count() > 0, true, [this, screen] {
        // The covered screen stops driving the bar.
        if (Screen* previous = topScreen())
            disconnect(previous, &Screen::navigationItemChanged, this, nullptr);
        ui->pages->addWidget(screen);
        showTop();
    });
}

void NavigationStack::removeTop() {
    Screen* leaving = topScreen();
    disconnect(leaving, &Screen::navigationItemChanged, this, nullptr);
    ui->pages->removeWidget(leaving);
    leaving->hide();
    // removeWidget does not delete the widget. The screen is hidden now and deleted later, from
    // the event loop, not inside the edit.
    leaving->deleteLater();
}

bool NavigationStack::pop(bool animated) {
    // The root stays; false tells the caller that nothing changed.
    if (count() <= 1)
        return false;
    change(animated, false, [this] {
        removeTop();
        showTop();
    });
    return true;
}

void NavigationStack::popToRoot(bool animated) {
    if (count() <= 1)
        return;
    // Every screen above the root goes in one edit, so there is one transition and one
    // topScreenChanged.
    change(animated, false, [this] {
        while (count() > 1)
            removeTop();
        showTop();
    });
}

QList<Screen*> NavigationStack::takeAboveRoot() {
    QList<Screen*> taken;
    while (count() > 1) {
        Screen* leaving = topScreen();
        disconnect(leaving, &Screen::navigationItemChanged, this, nullptr);
        ui->pages->removeWidget(leaving);
        leaving->hide();
        leaving->setParent(nullptr);
        // Prepending keeps the order bottom first: from [root, A, B], B is taken first, then A
        // goes before it, giving [A, B]. With no parent, the screens now belong to the caller.
        taken.prepend(leaving);
    }
    if (!taken.isEmpty())
        showTop();
    return taken;
}

Screen* NavigationStack::replaceRoot(Screen* root) {
    Screen* old = rootScreen();
    // Also returns nullptr when the stack had no root.
    if (old == root)
        return nullptr;
    if (old != nullptr)
        disconnect(old, &Screen::navigationItemChanged, this, nullptr);
    // The new root goes in at index 0 before the old one leaves, so the stack never empties on the
    // way.
    ui->pages->insertWidget(0, root);
    if (old != nullptr) {
        ui->pages->removeWidget(old);
        old->hide();
        old->setParent(nullptr);
    }
    showTop();
    return old;
}

void NavigationStack::showTop() {
    Screen* top = topScreen();
    ui->pages->setCurrentWidget(top);
    refreshBar();
    // UniqueConnection because the top may already be connected, as after replaceRoot leaves the
    // top unchanged.
    connect(top, &Screen::navigationItemChanged, this, &NavigationStack::refreshBar, Qt::UniqueConnection);
    emit topScreenChanged(top);
}

void NavigationStack::refreshBar() {
    const QList<Screen*> all = screens();
    // previous is the screen just below the top, or null when the top is the root.
    ui->navigationBar->show(topScreen(), all.size() > 1 ? all[all.size() - 2] : nullptr);
}

void NavigationStack::setNavigationBarHidden(bool hidden, bool animated) {
    if (hidden == barHidden)
        return;
    barHidden = hidden;
    // Without animation, or while off screen, only visibility changes.
    if (!animated || !isVisible()) {
        ui->navigationBar->setVisible(!hidden);
        return;
    }
    // The bar folds away (or unfolds) by its height; the content follows it.
    // A new fold replaces one still running, whose end would otherwise
    // apply the old state after this one.
    if (barAnimation)
        barAnimation->stop();
    // Stopping the old fold also deletes it (DeleteWhenStopped), and QPointer then reads null.
    // stop() does not emit finished, so the old end handler never runs.
    auto* animation = new QPropertyAnimation(ui->navigationBar, "maximumHeight", this);
    barAnimation = animation;
    animation->setDuration(200);
    // Hiding runs 44 → 0 over 200 ms; showing runs 0 → 44.
    animation->setStartValue(hidden ? NavigationBar::barHeight : 0);
    animation->setEndValue(hidden ? 0 : NavigationBar::barHeight);
    // The fixed height set earlier would keep maximumHeight from shrinking below 44.
    ui->navigationBar->setMinimumHeight(0);
    ui->navigationBar->setVisible(true);
    connect(animation, &QPropertyAnimation::finished, this, [this, hidden] {
        ui->navigationBar->setVisible(!hidden);
        // Restores the fixed height for the next fold; when hidden, the bar is invisible anyway.
        ui->navigationBar->setFixedHeight(NavigationBar::barHeight);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace quintavo
