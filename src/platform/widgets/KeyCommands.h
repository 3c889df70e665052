#pragma once

#include <QByteArray>
#include <QKeySequence>
#include <QList>

#include <vector>

class QAction;
class QObject;
class QWidget;

namespace quintavo {

// One keyboard command as the screens list them: the title a menu shows, the
// key, and the action it sends ("play", "toggleLeftHand:" …).
struct KeyCommand {
    const char* title; // English text, translated in the context given to makeKeyCommands
    QKeySequence shortcut;
    const char* action;
};

// New QActions for the commands, parented to `parent`, each named after its
// action. Triggering one sends the action along the responder chain
// (sendAction) from `from`, or, when that is null, from the focused widget of
// the active window, unless the screen that answers it says it cannot now
// (canPerform): so the same list serves a screen's keys and a menu bar.
// `context` is the translation context of the titles.
QList<QAction*> makeKeyCommands(const char* context, const std::vector<KeyCommand>& commands, QObject* parent,
                                QWidget* from);

// The action a command sends, as given to makeKeyCommands.
QByteArray keyCommandAction(const QAction* command);

} // namespace quintavo
