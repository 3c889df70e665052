#pragma once

namespace quintavo {

// The synthesizer's output gain for everything that sounds the practice
// file: live playback, offline renders, the technique videos' sound track
// and the sound font's tests. One value, so that a render sounds as the
// program does.
inline constexpr float playbackGain = 1.1F;

} // namespace quintavo
