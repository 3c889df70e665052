#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace quintavo {

class Screen;

// The window a presented screen lives in: a popover beside its anchor, a
// modal form sheet centred over the presenter's window, or a modal alert.
// It owns the presented screen and tells the presenter when the user closed
// it (a click outside a popover, Escape, the window's close button).
class PresentationWindow : public QWidget {
    Q_OBJECT

public:
    enum class Style { popover, sheet, alert };

    PresentationWindow(Style style, Screen* presenter, Screen* presented, QWidget* content);

    Style style() const { return presentationStyle; }
    Screen* presented() const { return presentedScreen; }

    // Places the window: popovers beside the anchor rectangle (global
    // coordinates), sheets and alerts centred over the presenter's window.
    void placeBeside(const QRect& globalAnchor);
    void placeCentred();

    void appear(bool animated, std::function<void()> completion);
    // Hides and deletes the window, then runs the completion on the event loop.
    void disappear(bool animated, std::function<void()> completion);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize contentSize() const;
    qreal cornerRadius() const;
    void fade(qreal from, qreal to, bool animated, std::function<void()> done);

    Style presentationStyle;
    QPointer<Screen> presenter;
    QPointer<Screen> presentedScreen;
    bool closingOnRequest = false;
};

} // namespace quintavo
