/*
 * One process-wide center sends every post through the single posted signal. Each observer's
 * lambda compares the name and runs only its own handler, and the context object bounds the
 * connection's life.
 */
#include "NotificationCenter.h"

namespace quintavo {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::post(const QString& name) {
    emit posted(name);
}

QMetaObject::Connection NotificationCenter::observe(const QString& name, const QObject* context,
                                                    std::function<void()> handler) {
    return connect(this, &NotificationCenter::posted, context,
                   [name, handler = std::move(handler)](const QString& postedName) {
                       if (postedName == name)
                           handler();
                   });
}

} // namespace quintavo
