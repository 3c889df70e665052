#pragma once

#include "input/InputNoteMap.h"
#include "input/StrokeQualities.h"

#include <QString>

namespace quintavo {

class KeyValueStore;

// The electronic kit's settings in the per-user store, declared once with
// their defaults.
namespace InputSettings {

// The chosen MIDI input, by the name the input list shows; empty: none.
inline const QString midiInputKey = QStringLiteral("midiInput");
// Milliseconds from a stroke on the kit to its message reaching the
// program; taken off every played stroke before it is judged.
inline const QString latencyKey = QStringLiteral("midiInputLatencyMs");
// How far (milliseconds) a played stroke may lie from its note and still answer it.
inline const QString windowKey = QStringLiteral("midiInputMatchWindowMs");
// The kit's note overrides ("51=ride", "27=ignore").
inline const QString noteMapKey = QStringLiteral("midiInputNoteMap");
// Where the kit's velocities change step, "SOFT,LOUD" (the velocity
// calibration sets it); empty: the defaults.
inline const QString velocityThresholdsKey = QStringLiteral("midiInputVelocityThresholds");

inline constexpr qint64 defaultWindowMs = 100;
inline constexpr qint64 smallestWindowMs = 10;
inline constexpr qint64 largestWindowMs = 500;
inline constexpr qint64 largestLatencyMs = 500;

void registerDefaults(KeyValueStore& store);

QString midiInput(const KeyValueStore& store);
qint64 latencyMs(const KeyValueStore& store);
qint64 windowMs(const KeyValueStore& store);
InputNoteMap noteMap(const KeyValueStore& store);
// The stored thresholds, or the defaults when none (or none readable) are stored.
VelocityThresholds velocityThresholds(const KeyValueStore& store);

} // namespace InputSettings

} // namespace quintavo
