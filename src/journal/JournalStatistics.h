#pragma once

#include "JournalEntry.h"

#include <QDate>
#include <QList>
#include <QTimeZone>

namespace quintavo {

// The figures the journal screen and the command line show, computed from
// entries in a given time zone (the user's own in the program; tests choose
// one). A session that runs over midnight counts towards each day for the
// part it spent there, and days are the zone's calendar days, 23 or 25 hours
// long across a daylight-saving change.
struct DayMinutes {
    QDate day;
    double minutes = 0.0;
};

// Minutes practised on each of `days` days ending with `lastDay`, oldest first.
QList<DayMinutes> minutesPerDay(const QList<JournalEntry>& entries, QDate lastDay, int days,
                                const QTimeZone& zone);

// Days in a row with practice, up to today; today counts once practised and
// does not break the streak before that.
int currentStreak(const QList<JournalEntry>& entries, QDate today, const QTimeZone& zone);

struct PatternTime {
    QString patternIdentifier;
    qint64 milliseconds = 0;
    int sessions = 0;
};

// Patterns by time practised, most first (ties by identifier); at most `count`.
QList<PatternTime> topPatterns(const QList<JournalEntry>& entries, int count);

// One session of a pattern on the tempo plot: the highest tempo it reached
// and, when it was scored, the part of the strokes hit.
struct TempoPoint {
    QDateTime at;
    qint64 tempo = 0;
    std::optional<double> accuracy;
};

QList<TempoPoint> tempoSeries(const QList<JournalEntry>& entries, const QString& patternIdentifier);

// The highest best clean tempo of the pattern's sessions (the clean-pass
// trainer's), if any.
std::optional<qint64> bestCleanTempo(const QList<JournalEntry>& entries, const QString& patternIdentifier);

// The instant `day` starts in the zone.
QDateTime startOfDay(QDate day, const QTimeZone& zone);

} // namespace quintavo
