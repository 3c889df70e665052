/*
 * Turns one written bass token into a BassNote, and a MIDI note number back into its written name.
 * readBassNote tries the rest form first and then the note form. Both forms get their length from
 * ticksOfDuration. A fault comes back as message text in the variant instead of a note.
 */
#include "BassText.h"

#include <QRegularExpression>
#include <array>

namespace quintavo {

namespace {

// Semitone above C for each letter, indexed by the letter minus 'A', so the octave number counts
// from C as MIDI note names do.
constexpr std::array<int, 7> semitoneOfLetter{9, 11, 0, 2, 4, 5, 7}; // A B C D E F G

// A dot adds half the length and 't' makes a triplet: "8" with "." gives 240·3/2 = 360 ticks, "16"
// with "t" gives 120·2/3 = 80.
std::variant<int, QString> ticksOfDuration(const QString& value, const QString& modifier) {
    static const std::array<std::pair<const char*, int>, 6> lengths{{
        {"1", 1920},
        {"2", 960},
        {"4", 480},
        {"8", 240},
        {"16", 120},
        {"32", 60},
    }};
    for (const auto& [text, ticks] : lengths) {
        if (value != QLatin1String(text))
            continue;
        if (modifier == QLatin1String("."))
            return ticks * 3 / 2;
        if (modifier == QLatin1String("t"))
            return ticks * 2 / 3;
        return ticks;
    }
    return QStringLiteral("'%1' is not a note length (use 1, 2, 4, 8, 16 or 32, with . or t)").arg(value);
}

} // namespace

std::variant<BassNote, QString> readBassNote(QStringView token) {
    static const QRegularExpression notePattern(QStringLiteral("^([A-Ga-g])([#b]?)([0-9])/([0-9]+)([.t]?)$"));
    static const QRegularExpression restPattern(QStringLiteral("^-/([0-9]+)([.t]?)$"));

    const QString text = token.toString();
    if (const QRegularExpressionMatch rest = restPattern.match(text); rest.hasMatch()) {
        std::variant<int, QString> ticks = ticksOfDuration(rest.captured(1), rest.captured(2));
        if (const QString* fault = std::get_if<QString>(&ticks))
            return *fault;
        return BassNote{std::nullopt, std::get<int>(ticks)};
    }
    const QRegularExpressionMatch note = notePattern.match(text);
    if (!note.hasMatch())
        return QStringLiteral(
                   "'%1' is not a bass note (write it like E1/8, F#2/16, Bb1/4. or -/8 for a rest)")
            .arg(text);
    std::variant<int, QString> ticks = ticksOfDuration(note.captured(4), note.captured(5));
    if (const QString* fault = std::get_if<QString>(&ticks))
        return *fault;
    const int letter = note.captured(1).toUpper().at(0).unicode() - u'A';
    // Octave n starts at (n+1)·12: E1 is 2·12+4 = 28, the lowest bass pitch; G4 is 5·12+7 = 67,
    // the highest; Bb1 is 24+11−1 = 34.
    int pitch = (note.captured(3).toInt() + 1) * 12 + semitoneOfLetter[static_cast<size_t>(letter)];
    if (note.captured(2) == QLatin1String("#"))
        ++pitch;
    else if (note.captured(2) == QLatin1String("b"))
        --pitch;
    // The range is checked after the accidental, so Fb1 (27) is refused; the message quotes only
    // the part before the slash.
    if (pitch < lowestBassPitch || pitch > highestBassPitch)
        return QStringLiteral("bass note %1 is outside the bass's range E1 to G4")
            .arg(text.section(QLatin1Char('/'), 0, 0));
    return BassNote{pitch, std::get<int>(ticks)};
}

QString bassPitchName(int pitch) {
    static const std::array<const char*, 12> names{"C",  "C#", "D",  "D#", "E",  "F",
                                                   "F#", "G",  "G#", "A",  "A#", "B"};
    // Modulo and integer division split the number back apart: 28 gives names[4] "E" and 28/12−1 =
    // 1, so "E1".
    return QString::fromLatin1(names[static_cast<size_t>(pitch % 12)]) + QString::number(pitch / 12 - 1);
}

} // namespace quintavo
