/*
 * Turns store changes into at most one announcement per kind of click setting per turn of the
 * event loop. The store's change signal marks which group was touched and queues announce once.
 * Announce clears the marks before it reads the settings back and emits.
 */
#include "ClickSettingsWatch.h"

#include "platform/KeyValueStore.h"

#include <utility>

namespace quintavo {

ClickSettingsWatch::ClickSettingsWatch(KeyValueStore& store, QObject* parent) : QObject(parent), click(store) {
    connect(&store, &KeyValueStore::valueChanged, this, [this](const QString& key) {
        if (!ClickSettings::isClickKey(key))
            return;
        if (key == ClickSettings::leftHandedKey())
            handTouched = true;
        else if (key == ClickSettings::trainerStepBarsKey())
            trainerTouched = true;
        else
            optionsTouched = true;
        // Changes that arrive before the queued call runs only set their flag, so a burst of key
        // writes yields a single announce.
        if (announcing)
            return;
        announcing = true;
        QMetaObject::invokeMethod(this, &ClickSettingsWatch::announce, Qt::QueuedConnection);
    });
}

void ClickSettingsWatch::announce() {
    // The flags are cleared before any emit, so a listener that writes a click key while handling
    // a signal queues a fresh announce rather than being swallowed.
    announcing = false;
    const bool options = std::exchange(optionsTouched, false);
    const bool trainer = std::exchange(trainerTouched, false);
    const bool hand = std::exchange(handTouched, false);
    if (options)
        emit optionsChanged(click.options());
    if (trainer)
        emit trainerStepBarsChanged(click.trainerStepBars());
    if (hand)
        emit leftHandedChanged(click.isLeftHanded());
}

} // namespace quintavo
