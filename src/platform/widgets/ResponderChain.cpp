/*
 * Walks from a widget through its parent widgets and then to the application object, looking for a
 * method whose name matches an action string; a trailing colon picks the one-argument form that
 * takes the sender. methodIndex turns the action into a normalized signature and looks it up in
 * the meta-object, and answer invokes the match directly on the calling thread. sendAction stops
 * at the first object that answers; canPerform finds that same object and lets its
 * canPerformAction decide.
 */
#include "ResponderChain.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QWidget>

namespace quintavo {

namespace {

// "save:" becomes "save(QObject*)" and "play" becomes "play()"; the result is -1 when the
// meta-object has no method with that exact signature.
int methodIndex(const QObject* responder, const QByteArray& action) {
    const bool takesSender = action.endsWith(':');
    const QByteArray name = takesSender ? action.chopped(1) : action;
    const QByteArray signature = QMetaObject::normalizedSignature(name + (takesSender ? "(QObject*)" : "()"));
    return responder->metaObject()->indexOfMethod(signature.constData());
}

bool answer(QObject* responder, const QByteArray& action, QObject* sender) {
    const bool takesSender = action.endsWith(':');
    const int index = methodIndex(responder, action);
    if (index < 0)
        return false;
    const QMetaMethod method = responder->metaObject()->method(index);
    // The returned bool says whether the call could be made, not anything the method returned.
    return takesSender ? method.invoke(responder, Qt::DirectConnection, Q_ARG(QObject*, sender))
                       : method.invoke(responder, Qt::DirectConnection);
}

} // namespace

bool sendAction(QWidget* from, const QByteArray& action, QObject* sender) {
    for (QWidget* responder = from; responder; responder = responder->parentWidget()) {
        if (answer(responder, action, sender))
            return true;
    }
    // The application object is asked last; without an application instance nothing more can
    // answer.
    return QCoreApplication::instance() && answer(QCoreApplication::instance(), action, sender);
}

bool canPerform(QWidget* from, const QByteArray& action) {
    QObject* responder = nullptr;
    for (QWidget* widget = from; widget && !responder; widget = widget->parentWidget())
        if (methodIndex(widget, action) >= 0)
            responder = widget;
    if (!responder && QCoreApplication::instance() && methodIndex(QCoreApplication::instance(), action) >= 0)
        responder = QCoreApplication::instance();
    if (!responder)
        return false;
    // The normalized form of canPerformAction(const QByteArray&).
    const int ask = responder->metaObject()->indexOfMethod("canPerformAction(QByteArray)");
    if (ask < 0)
        return true;
    // Stays true when the invoke fails, so a call that cannot be made counts as allowed.
    bool allowed = true;
    responder->metaObject()->method(ask).invoke(responder, Qt::DirectConnection, Q_RETURN_ARG(bool, allowed),
                                                Q_ARG(QByteArray, action));
    return allowed;
}

} // namespace quintavo
