#pragma once

#include "listening/HeardStrokes.h"

#include <QString>

namespace quintavo {

class KeyValueStore;

// The microphone's settings in the per-user store, declared once with
// their defaults.
namespace MicrophoneSettings {

// Where strokes come from: "kit" (the electronic kit's MIDI) or "microphone".
inline const QString playingInputKey = QStringLiteral("playingInput");
// The device listened to: "alsa:NAME" or "jack:PORT".
inline const QString deviceKey = QStringLiteral("microphoneDevice");
// Milliseconds from a stroke to the microphone's stamp of it; taken off
// every heard stroke before it is judged (the calibration sets it).
inline const QString latencyKey = QStringLiteral("microphoneLatencyMs");
// 1 (only loud strokes) to 10 (the softest ghost notes).
inline const QString sensitivityKey = QStringLiteral("microphoneSensitivity");
// How strokes are told apart: "any", "pad" or "bands".
inline const QString hearingKey = QStringLiteral("microphoneHearing");

inline constexpr int leastSensitivity = 1;
inline constexpr int mostSensitivity = 10;
inline constexpr int defaultSensitivity = 5;
inline constexpr qint64 largestLatencyMs = 500;
inline const QString defaultDevice = QStringLiteral("alsa:default");

void registerDefaults(KeyValueStore& store);

bool usesMicrophone(const KeyValueStore& store);
QString device(const KeyValueStore& store);
qint64 latencyMs(const KeyValueStore& store);
int sensitivity(const KeyValueStore& store);
HearingMode hearing(const KeyValueStore& store);
QString hearingValue(HearingMode mode);

// The detector's peak-picking threshold for a sensitivity: the middle
// setting is the threshold chosen on the test takes, each step up halves
// what a stroke must stand out by in about three steps.
double detectorThreshold(int sensitivity);

} // namespace MicrophoneSettings

} // namespace quintavo
