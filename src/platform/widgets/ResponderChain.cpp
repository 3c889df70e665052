#include "ResponderChain.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QWidget>

namespace quintavo {

namespace {

bool answer(QObject* responder, const QByteArray& action, QObject* sender) {
    const bool takesSender = action.endsWith(':');
    const QByteArray name = takesSender ? action.chopped(1) : action;
    const QByteArray signature = QMetaObject::normalizedSignature(name + (takesSender ? "(QObject*)" : "()"));
    const int index = responder->metaObject()->indexOfMethod(signature.constData());
    if (index < 0)
        return false;
    const QMetaMethod method = responder->metaObject()->method(index);
    return takesSender ? method.invoke(responder, Qt::DirectConnection, Q_ARG(QObject*, sender))
                       : method.invoke(responder, Qt::DirectConnection);
}

} // namespace

bool sendAction(QWidget* from, const QByteArray& action, QObject* sender) {
    for (QWidget* responder = from; responder; responder = responder->parentWidget()) {
        if (answer(responder, action, sender))
            return true;
    }
    return QCoreApplication::instance() && answer(QCoreApplication::instance(), action, sender);
}

} // namespace quintavo
