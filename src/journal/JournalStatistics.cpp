/*
 * Computes journal statistics from entries. splitByDay cuts each session at the zone's midnights.
 * minutesPerDay sums those pieces into a window of days, and currentStreak only notes which days
 * were touched. topPatterns, tempoSeries and bestCleanTempo use whole sessions and no zone.
 */
#include "JournalStatistics.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace quintavo {

QDateTime startOfDay(QDate day, const QTimeZone& zone) {
    return day.startOfDay(zone);
}

namespace {

// Calls `add(day, milliseconds)` for each calendar day the entry touches.
template <typename Add> void splitByDay(const JournalEntry& entry, const QTimeZone& zone, Add add) {
    qint64 cursor = entry.startedAt.toMSecsSinceEpoch();
    // A negative duration counts as zero, so such an entry adds nothing.
    const qint64 end = cursor + std::max<qint64>(entry.durationMilliseconds, 0);
    QDate day = entry.startedAt.toTimeZone(zone).date();
    while (cursor < end) {
        // Each midnight is found in the zone, so a 23- or 25-hour day is cut at its real end. A
        // session from 23:30 to 00:45 adds 30 minutes to one day and 45 to the next.
        const qint64 nextDay = startOfDay(day.addDays(1), zone).toMSecsSinceEpoch();
        const qint64 until = std::min(end, nextDay);
        if (until > cursor)
            add(day, until - cursor);
        cursor = std::max(cursor, until);
        day = day.addDays(1);
    }
}

} // namespace

QList<DayMinutes> minutesPerDay(const QList<JournalEntry>& entries, QDate lastDay, int days,
                                const QTimeZone& zone) {
    QList<DayMinutes> result;
    if (days <= 0)
        return result;
    // With days = 7 the window starts six days before lastDay; pieces outside it are dropped.
    const QDate firstDay = lastDay.addDays(-(days - 1));
    QList<qint64> milliseconds(days, 0);
    for (const JournalEntry& entry : entries)
        splitByDay(entry, zone, [&](QDate day, qint64 part) {
            const qint64 index = firstDay.daysTo(day);
            if (index >= 0 && index < days)
                milliseconds[index] += part;
        });
    result.reserve(days);
    for (int index = 0; index < days; ++index)
        result.append({firstDay.addDays(index), static_cast<double>(milliseconds[index]) / 60'000.0});
    return result;
}

int currentStreak(const QList<JournalEntry>& entries, QDate today, const QTimeZone& zone) {
    QSet<QDate> practised;
    for (const JournalEntry& entry : entries)
        splitByDay(entry, zone, [&](QDate day, qint64) { practised.insert(day); });
    // Practice on the two days before today but none yet today gives a streak of 2.
    QDate day = practised.contains(today) ? today : today.addDays(-1);
    int streak = 0;
    while (practised.contains(day)) {
        ++streak;
        day = day.addDays(-1);
    }
    return streak;
}

QList<PatternTime> topPatterns(const QList<JournalEntry>& entries, int count) {
    QHash<QString, PatternTime> byPattern;
    for (const JournalEntry& entry : entries) {
        // operator[] creates a zeroed record the first time a pattern appears.
        PatternTime& time = byPattern[entry.patternIdentifier];
        time.patternIdentifier = entry.patternIdentifier;
        time.milliseconds += entry.durationMilliseconds;
        ++time.sessions;
    }
    QList<PatternTime> sorted = byPattern.values();
    // Ties are broken by identifier, so the order does not follow the hash's.
    std::sort(sorted.begin(), sorted.end(), [](const PatternTime& a, const PatternTime& b) {
        if (a.milliseconds != b.milliseconds)
            return a.milliseconds > b.milliseconds;
        return a.patternIdentifier < b.patternIdentifier;
    });
    // A negative count keeps every pattern.
    if (count >= 0 && sorted.size() > count)
        sorted.resize(count);
    return sorted;
}

QList<TempoPoint> tempoSeries(const QList<JournalEntry>& entries, const QString& patternIdentifier) {
    QList<TempoPoint> points;
    for (const JournalEntry& entry : entries) {
        if (entry.patternIdentifier != patternIdentifier)
            continue;
        // The point takes the higher of the highest and stop tempos; an unscored session has no
        // accuracy.
        points.append({entry.startedAt, std::max(entry.highestTempo, entry.tempoAtStop),
                       entry.score ? entry.score->accuracy() : std::nullopt});
    }
    // stable_sort keeps sessions with the same start instant in input order.
    std::stable_sort(points.begin(), points.end(),
                     [](const TempoPoint& a, const TempoPoint& b) { return a.at < b.at; });
    return points;
}

std::optional<qint64> bestCleanTempo(const QList<JournalEntry>& entries, const QString& patternIdentifier) {
    std::optional<qint64> best;
    for (const JournalEntry& entry : entries)
        if (entry.patternIdentifier == patternIdentifier && entry.bestCleanTempo)
            best = std::max(best.value_or(*entry.bestCleanTempo), *entry.bestCleanTempo);
    return best;
}

} // namespace quintavo
