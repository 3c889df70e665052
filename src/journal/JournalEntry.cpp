/*
 * Helpers for journal entries: the hit share of a score, and the names used for a session's source
 * and muted channels.
 */
#include "JournalEntry.h"

#include <array>

namespace quintavo {

// Zero or fewer expected strokes give nothing rather than a division by zero; 45 hit of 60 gives
// 0.75.
std::optional<double> JournalScore::accuracy() const {
    if (expected <= 0)
        return std::nullopt;
    return static_cast<double>(hit) / static_cast<double>(expected);
}

QString sourceName(JournalEntry::Source source) {
    // Any source other than fills is named lesson.
    return source == JournalEntry::Source::fills ? QStringLiteral("fills") : QStringLiteral("lesson");
}

// Matching is exact and case-sensitive, so "Lesson" gives nothing.
std::optional<JournalEntry::Source> sourceFromName(const QString& name) {
    if (name == QLatin1String("lesson"))
        return JournalEntry::Source::lesson;
    if (name == QLatin1String("fills"))
        return JournalEntry::Source::fills;
    return std::nullopt;
}

QStringList mutedChannelNames(quint32 mutedChannels) {
    static const std::array<const char*, JournalEntry::channelCount> names{
        "left hand", "left foot", "right foot", "right hand", "metronome", "bass"};
    QStringList muted;
    // Only bits 0 to 5 are read; 0b10001 gives left hand and metronome.
    for (int channel = 0; channel < JournalEntry::channelCount; ++channel)
        if ((mutedChannels & (1u << channel)) != 0)
            muted << QString::fromLatin1(names[static_cast<std::size_t>(channel)]);
    return muted;
}

} // namespace quintavo
