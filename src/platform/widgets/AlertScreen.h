#pragma once

#include "Screen.h"

#include <functional>
#include <memory>

class QPushButton;

namespace Ui {
class AlertScreen;
}

namespace quintavo {

enum class AlertActionStyle { normal, cancel, destructive };

struct AlertAction {
    QString title;
    AlertActionStyle style = AlertActionStyle::normal;
    // Runs after the alert has been dismissed.
    std::function<void()> handler;
};

// A title, a message and a row of actions. Choosing an action dismisses the
// alert and then runs the action's handler; Escape chooses the cancel action
// (and does nothing when there is none), Return the first normal action.
// Cancel actions are bold, destructive ones red.
class AlertScreen : public Screen {
    Q_OBJECT

public:
    AlertScreen(const QString& title, const QString& message, QWidget* parent = nullptr);
    ~AlertScreen() override;

    void addAction(const AlertAction& action);
    QList<AlertAction> actions() const { return alertActions; }
    QString message() const;
    QPushButton* buttonAt(int index) const;

    // Dismisses the alert and runs the action's handler afterwards.
    void choose(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layOutButtons();

    std::unique_ptr<Ui::AlertScreen> ui;
    QList<AlertAction> alertActions;
    QList<QPushButton*> buttons;
    bool chosen = false;
};

} // namespace quintavo
