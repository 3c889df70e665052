#pragma once

#include "sound/AudioOutputProblem.h"

#include <QString>
#include <functional>
#include <optional>

namespace quintavo {

class KeyValueStore;
class Screen;

// What a playing screen shows when the engine has no audio output: the HUD
// text "No audio output: <driver>: <reason>" (just "No audio output" when
// the engine gave no reason).
QString noAudioOutputText(const std::optional<AudioOutputProblem>& problem);

// How long a screen waits before the offer: the HUD's whole show (draw,
// hold, fade), so that the alert never hides the HUD's reason.
inline constexpr double audioOutputOfferDelaySeconds = 2.3;

// Offers the driver that opens instead, as an alert over the screen: "Use
// <driver>" stores it as the user's choice (its device belongs to the old
// driver and goes) and calls `retry`; "Cancel" leaves everything. Offers
// nothing when no other driver opens, or when the choice comes from the
// environment or the command line, which a stored setting would not change.
void offerNextAudioOutput(Screen* over, const AudioOutputProblem& problem, KeyValueStore& store,
                          std::function<void()> retry);

} // namespace quintavo
