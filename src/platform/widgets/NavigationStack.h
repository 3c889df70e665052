#pragma once

#include "Screen.h"

#include <QPointer>
#include <QPropertyAnimation>

#include <memory>

namespace Ui {
class NavigationStack;
}

namespace quintavo {

class NavigationBar;

// A stack of screens under a navigation bar: the top one shows, push puts a
// screen on top (sliding in from the right when animated), pop takes the top
// one off and deletes it (the one below slides back in from the left).
class NavigationStack : public Screen {
    Q_OBJECT

public:
    explicit NavigationStack(Screen* root, QWidget* parent = nullptr);
    ~NavigationStack() override;

    void push(Screen* screen, bool animated = true);
    // False when only the root is left: the root never goes.
    bool pop(bool animated = true);
    void popToRoot(bool animated = true);
    // Takes the screens above the root off, bottom first, without deleting
    // them: they move to another stack (the other layout of the window).
    QList<Screen*> takeAboveRoot();
    // Puts `root` in place of the root screen and hands the old root back,
    // hidden and not deleted.
    Screen* replaceRoot(Screen* root);

    QList<Screen*> screens() const;
    Screen* topScreen() const;
    Screen* rootScreen() const;
    int count() const;

    NavigationBar* navigationBar() const;
    bool isNavigationBarHidden() const { return barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

signals:
    void topScreenChanged(quintavo::Screen* top);

private:
    void change(bool animated, bool forward, const std::function<void()>& edit);
    void showTop();
    void removeTop();
    void refreshBar();

    std::unique_ptr<Ui::NavigationStack> ui;
    bool barHidden = false;
    QPointer<QPropertyAnimation> barAnimation;
};

} // namespace quintavo
