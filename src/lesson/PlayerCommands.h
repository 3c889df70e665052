#pragma once

#include "practice/LessonCommandRules.h"

#include <QList>
#include <QObject>

#include <map>
#include <vector>

class QAction;
class QWidget;

namespace quintavo {

// A practice screen's commands: one QAction per command, which serves its
// key on the screen and its entry in the menu bar alike. Triggering one
// emits `triggered` with the command; the screen enables and retitles them
// in one place after every change of state.
class PlayerCommands : public QObject {
    Q_OBJECT
public:
    // The commands in the order the menus list them: player (play/stop,
    // tempo, mutes), view (video, next, previous, info, fills), pattern
    // (completion, favourite). A screen makes the ones it has.
    PlayerCommands(const std::vector<LessonCommand>& commands, QWidget* screen);

    QAction* action(LessonCommand command) const;
    bool has(LessonCommand command) const { return actions.count(command) != 0; }
    // The screen's commands of each menu group, in menu order.
    QList<QAction*> player() const;
    QList<QAction*> view() const;
    QList<QAction*> pattern() const;
    QList<QAction*> all() const { return player() + view() + pattern(); }

    // Enables, retitles and checks every command from the rules, for the
    // screen's state now; the one place a screen's commands are brought up
    // to date.
    void update(const LessonCommandRules::Availability& availability,
                const LessonCommandRules::CommandState& state);

    // While the menu bar holds the commands their keys work anywhere in the
    // window; otherwise only within the screen.
    void setWindowWide(bool windowWide);

signals:
    void triggered(quintavo::LessonCommand command);

private:
    QList<QAction*> group(LessonCommand first, LessonCommand last) const;

    QWidget* screen;
    std::map<LessonCommand, QAction*> actions;
};

} // namespace quintavo
