#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace quintavo {

// Limits the program puts on lesson content.
namespace contentRules {
inline constexpr int ticksPerBeat = 480;
inline constexpr int minimumTempo = 30;
inline constexpr int maximumTempo = 300;
inline constexpr int minimumDifficulty = 1;
inline constexpr int maximumDifficulty = 5;
inline constexpr int maximumBassBars = 8;
// A stroke is released this long after it starts, or sooner when the same
// note comes again.
inline constexpr int releaseTicks = 60;
// A lesson without a tempo of its own (technique) gets this one.
inline constexpr int techniqueTempo = 60;
inline constexpr int crashNote = 57;
inline constexpr int defaultCrashVelocity = 64;
// The click as the sound font gives it, and under brushes: there the quietest
// main voice is the sweep, which the full click topped by 2.6 dB. Expression
// lowers the click by 40·log10(127/level) dB, so 77 puts it 8.7 dB lower,
// about 6 dB under the sweep.
inline constexpr int fullClickLevel = 127;
inline constexpr int brushClickLevel = 77;
} // namespace contentRules

// Beats the program plays per bar of a time signature the content may use;
// empty for any other text. 7/8 is refused: the program would play it as
// four beats.
std::optional<int> supportedBeatsPerBar(QStringView timeSignature);
QString supportedTimeSignatureList();

// Genres whose names carry rules of their own.
bool isRudimentGenre(const QString& genreIdentifier);
bool isTechniqueGenre(const QString& genreIdentifier);
bool isHitsGenre(const QString& genreIdentifier);

// Whether a sub-genre's list runs easy to hard (by difficulty, and in the
// order of its file within one difficulty). The rudiments keep the standard
// numbering drummers know them by.
bool isListedEasyToHard(const QString& genreIdentifier);

// Whether a text starts with the two-digit sort prefix and has more after it.
// A forgotten prefix would silently cost the name its first two letters.
bool hasSortPrefix(const QString& identifier);

// "Funk 5" → "Funk": a pattern name without a trailing whole number of at
// least 1, the name its fill pictures are filed under.
QString fillBaseName(const QString& patternName);

} // namespace quintavo
