#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace quintavo {

// How well a scored playback went, as the e-kit scoring sums it up. Offsets
// are in milliseconds, positive when the drummer was late.
struct JournalScore {
    qint64 expected = 0;
    qint64 hit = 0;
    qint64 missed = 0;
    qint64 extra = 0;
    double meanOffsetMilliseconds = 0.0;
    double meanAbsoluteOffsetMilliseconds = 0.0;

    // The part of the expected strokes that were hit, 0 to 1; nothing when
    // no stroke was expected.
    std::optional<double> accuracy() const;
    bool operator==(const JournalScore&) const = default;
};

// One kept practice session: a playback of a lesson or of the fills player.
struct JournalEntry {
    enum class Source { lesson, fills };

    // The channels a session can mute, in the players' channel order; bit i
    // of `mutedChannels` is channel i.
    static constexpr int channelCount = 6;

    qint64 id = 0; // given by the journal when the entry is kept
    QString patternIdentifier;
    Source source = Source::lesson;
    QDateTime startedAt; // an instant; shown in local time
    qint64 durationMilliseconds = 0;
    qint64 tempoAtStart = 0;
    qint64 tempoAtStop = 0;
    qint64 highestTempo = 0;
    bool countIn = false;
    quint32 mutedChannels = 0;
    bool timerRanToEnd = false;
    std::optional<JournalScore> score;
    // The clean-pass trainer's highest tempo of a clean pass.
    std::optional<qint64> bestCleanTempo;

    QDateTime endedAt() const { return startedAt.addMSecs(durationMilliseconds); }
    bool operator==(const JournalEntry&) const = default;
};

// "lesson" or "fills", as stored and exported.
QString sourceName(JournalEntry::Source source);
std::optional<JournalEntry::Source> sourceFromName(const QString& name);

// The muted channels by name ("left hand", "metronome" …), in channel order.
QStringList mutedChannelNames(quint32 mutedChannels);

} // namespace quintavo
