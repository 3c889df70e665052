#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;

namespace quintavo {

class AlertScreen;
class NavigationStack;
class PresentationWindow;

// Where a popover points: at a widget, or at a rectangle in that widget's
// coordinates (for example a spot of a screen when a key command opened it).
struct PopoverAnchor {
    QWidget* widget = nullptr;
    std::optional<QRect> rect;
};

// The base of every screen: a QWidget whose content comes from its .ui file,
// with what a navigation bar shows for it (title, left and right items) and
// the ability to present one other screen at a time — as a popover, as a
// modal form sheet with its own navigation bar, or as an alert — and to
// dismiss it with a completion that runs once the dismissal is over.
// Main thread only.
class Screen : public QWidget {
    Q_OBJECT

public:
    explicit Screen(QWidget* parent = nullptr);
    ~Screen() override;

    // What a navigation bar shows while this screen is on top.
    QString title() const { return screenTitle; }
    void setTitle(const QString& title);
    QList<QAction*> leftItems() const { return leftBarItems; }
    void setLeftItems(const QList<QAction*>& items);
    // The first item stands outermost (rightmost).
    QList<QAction*> rightItems() const { return rightBarItems; }
    void setRightItems(const QList<QAction*>& items);
    // With left items, whether the back button stays beside them.
    bool leftItemsSupplementBackButton() const { return supplementBackButton; }
    void setLeftItemsSupplementBackButton(bool supplement);
    // Whether a tab container hides its tab bar while this screen is pushed.
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBar = hides; }

    // The size the screen would like as a popover or form sheet; empty means
    // its size hint.
    QSize preferredContentSize() const { return preferredSize; }
    void setPreferredContentSize(const QSize& size) { preferredSize = size; }

    // The navigation stack that shows this screen, if any.
    NavigationStack* navigationStack() const;

    // Presenting takes ownership of the screen. While a screen is presented,
    // presenting another does nothing but print a console line.
    void presentPopover(Screen* screen, const PopoverAnchor& anchor, bool animated = true,
                        std::function<void()> completion = {});
    void presentSheet(Screen* screen, bool animated = true, std::function<void()> completion = {});
    void presentAlert(AlertScreen* alert, bool animated = true, std::function<void()> completion = {});

    Screen* presentedScreen() const;
    // Whether what this screen presents is a popover (not a sheet or alert).
    bool isPresentingPopover() const;
    Screen* presentingScreen() const { return presenter; }

    // Dismisses what this screen presents (together with anything that
    // presents in turn); a screen that presents nothing but is presented
    // itself asks its presenter. The completion runs after the dismissal has
    // finished and presentedScreen() is empty; it also runs, on the event
    // loop, when there is nothing to dismiss.
    void dismiss(bool animated = true, std::function<void()> completion = {});

signals:
    // The title or the bar items changed.
    void navigationItemChanged();

private:
    friend class PresentationWindow;
    void present(PresentationWindow* window, Screen* screen, bool animated, std::function<void()> completion);
    void presentationClosedByUser(PresentationWindow* window);

    QString screenTitle;
    QList<QAction*> leftBarItems;
    QList<QAction*> rightBarItems;
    bool supplementBackButton = false;
    bool hidesBottomBar = false;
    QSize preferredSize;
    QPointer<PresentationWindow> presentation;
    QPointer<Screen> presenter;
};

} // namespace quintavo
