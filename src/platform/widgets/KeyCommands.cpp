/*
 * Turns key commands into QActions whose shortcut sends a named action from a fixed widget or from
 * the focus, and stores that name on each action so that keyCommandAction can read it back.
 */
#include "KeyCommands.h"

#include "ResponderChain.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace quintavo {

namespace {

constexpr char actionProperty[] = "keyCommandAction";

} // namespace

QList<QAction*> makeKeyCommands(const char* context, const std::vector<KeyCommand>& commands, QObject* parent,
                                QWidget* from) {
    QList<QAction*> actions;
    for (const KeyCommand& command : commands) {
        auto* action = new QAction(QCoreApplication::translate(context, command.title), parent);
        action->setShortcut(command.shortcut);
        const QByteArray name(command.action);
        action->setObjectName(QString::fromLatin1(name));
        action->setProperty(actionProperty, name);
        // The origin is held by QPointer, so once the fixed widget is destroyed, start becomes
        // null and the key does nothing.
        QPointer<QWidget> origin(from);
        const bool fixedOrigin = from != nullptr;
        QObject::connect(action, &QAction::triggered, action, [action, name, origin, fixedOrigin] {
            QWidget* start = fixedOrigin ? origin.data() : QApplication::focusWidget();
            // Without a fixed origin, the focus widget is used, or the active window when nothing
            // has focus.
            if (start == nullptr && !fixedOrigin)
                start = QApplication::activeWindow();
            // A key reaches a command even where a menu would show it
            // disabled: ask the screen first, as the menu would.
            if (start != nullptr && canPerform(start, name))
                sendAction(start, name, action);
        });
        actions.append(action);
    }
    return actions;
}

QByteArray keyCommandAction(const QAction* command) {
    // A null action, or one without the property, gives an empty name.
    return command ? command->property(actionProperty).toByteArray() : QByteArray();
}

} // namespace quintavo
