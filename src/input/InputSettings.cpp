/*
 * Registers the defaults of the kit input settings and reads each one back from the store, keeping
 * numbers in range and falling back to defaults where nothing usable is stored.
 */
#include "InputSettings.h"

#include "platform/KeyValueStore.h"

#include <algorithm>

namespace quintavo::InputSettings {

void registerDefaults(KeyValueStore& store) {
    store.registerDefault(midiInputKey, QString());
    store.registerDefault(latencyKey, 0);
    store.registerDefault(windowKey, defaultWindowMs);
    store.registerDefault(noteMapKey, QStringList());
    store.registerDefault(velocityThresholdsKey, QString());
}

QString midiInput(const KeyValueStore& store) {
    return store.object(midiInputKey).toString();
}

// Hand-edited values are kept within what the settings screen offers.
qint64 latencyMs(const KeyValueStore& store) {
    return std::clamp<qint64>(store.integerValue(latencyKey), -largestLatencyMs, largestLatencyMs);
}

qint64 windowMs(const KeyValueStore& store) {
    // When the key is neither stored nor gives a valid value, the default window is used.
    // Otherwise a stored 1000 reads as 500, and a stored 5 as 10.
    if (!store.contains(windowKey) && !store.object(windowKey).isValid())
        return defaultWindowMs;
    return std::clamp<qint64>(store.integerValue(windowKey), smallestWindowMs, largestWindowMs);
}

InputNoteMap noteMap(const KeyValueStore& store) {
    // Unreadable entries are dropped without being reported.
    return InputNoteMap::fromStrings(store.stringList(noteMapKey).value_or(QStringList()));
}

VelocityThresholds velocityThresholds(const KeyValueStore& store) {
    return VelocityThresholds::parse(store.object(velocityThresholdsKey).toString()).value_or(VelocityThresholds{});
}

} // namespace quintavo::InputSettings
