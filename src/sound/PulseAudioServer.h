#pragma once

#include <QString>
#include <optional>

namespace quintavo {

// Whether a PulseAudio server answers here — PipeWire's pipewire-pulse
// speaks the same protocol, so this finds either. Connects a bare client
// context with autospawn off and disconnects at once: no stream, no sound,
// and no server started on the user's behalf. Nothing when one answers,
// otherwise the reason.
std::optional<QString> pulseAudioUnreachableReason();

} // namespace quintavo
