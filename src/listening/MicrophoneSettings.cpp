/*
 * Reads the microphone settings from the key-value store, turning stored strings and numbers into
 * the values the capture code uses and clamping hand-edited values to what the settings screen
 * offers.
 */
#include "MicrophoneSettings.h"

#include "platform/KeyValueStore.h"

#include <algorithm>
#include <cmath>

namespace quintavo::MicrophoneSettings {

namespace {

const QString kitValue = QStringLiteral("kit");
const QString microphoneValue = QStringLiteral("microphone");

} // namespace

void registerDefaults(KeyValueStore& store) {
    store.registerDefault(playingInputKey, kitValue);
    store.registerDefault(deviceKey, defaultDevice);
    store.registerDefault(latencyKey, 0);
    store.registerDefault(sensitivityKey, defaultSensitivity);
    store.registerDefault(hearingKey, hearingValue(HearingMode::anyPiece));
}

// Any stored value other than "microphone" means the kit.
bool usesMicrophone(const KeyValueStore& store) {
    return store.object(playingInputKey).toString() == microphoneValue;
}

QString device(const KeyValueStore& store) {
    const QString stored = store.object(deviceKey).toString();
    return stored.isEmpty() ? defaultDevice : stored;
}

// Hand-edited values are kept within what the settings screen offers.
qint64 latencyMs(const KeyValueStore& store) {
    return std::clamp<qint64>(store.integerValue(latencyKey), -largestLatencyMs, largestLatencyMs);
}

int sensitivity(const KeyValueStore& store) {
    // Without a stored value the default is used rather than whatever integerValue gives for a
    // missing key.
    if (!store.object(sensitivityKey).isValid())
        return defaultSensitivity;
    return static_cast<int>(std::clamp<qint64>(store.integerValue(sensitivityKey), leastSensitivity, mostSensitivity));
}

// An unknown string falls back to anyPiece.
HearingMode hearing(const KeyValueStore& store) {
    const QString value = store.object(hearingKey).toString();
    if (value == hearingValue(HearingMode::pad))
        return HearingMode::pad;
    if (value == hearingValue(HearingMode::byBand))
        return HearingMode::byBand;
    return HearingMode::anyPiece;
}

QString hearingValue(HearingMode mode) {
    switch (mode) {
    case HearingMode::pad:
        return QStringLiteral("pad");
    case HearingMode::byBand:
        return QStringLiteral("bands");
    case HearingMode::anyPiece:
        break;
    }
    return QStringLiteral("any");
}

double detectorThreshold(int sensitivity) {
    const OnsetDetector::Settings chosen;
    // Three steps above the default halve the threshold and three below double it, so the detector
    // grows more sensitive as the setting rises; out-of-range input is clamped first.
    const int steps = std::clamp(sensitivity, leastSensitivity, mostSensitivity) - defaultSensitivity;
    return chosen.threshold * std::pow(2.0, -steps / 3.0);
}

} // namespace quintavo::MicrophoneSettings
