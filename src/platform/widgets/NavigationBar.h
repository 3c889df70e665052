#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class QAction;
class QToolButton;

namespace Ui {
class NavigationBar;
}

namespace quintavo {

class Screen;

// The bar above a navigation stack: the top screen's title in the middle,
// a back button (with the previous screen's title) and the left items on the
// left, the right items on the right, the first of them outermost.
class NavigationBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 44;

    explicit NavigationBar(QWidget* parent = nullptr);
    ~NavigationBar() override;

    // Shows the items of the screen on top; previous is the screen below it.
    void show(Screen* top, Screen* previous);

    QString title() const;
    bool isBackButtonShown() const;
    QString backButtonText() const;
    // The buttons standing for the items, left ones left to right, right ones
    // in the order of the screen's list (outermost first).
    QList<QToolButton*> leftButtons() const { return leftItemButtons; }
    QList<QToolButton*> rightButtons() const { return rightItemButtons; }

signals:
    void backRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QToolButton* buttonFor(QAction* action, QWidget* area);
    void fillArea(QWidget* area, const QList<QAction*>& items, QList<QToolButton*>& buttons,
                  bool outermostFirst);
    void balanceSides();
    void applyTint();

    std::unique_ptr<Ui::NavigationBar> ui;
    QList<QToolButton*> leftItemButtons;
    QList<QToolButton*> rightItemButtons;
};

} // namespace quintavo
