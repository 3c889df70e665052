/*
 * Checks the statistics computed over journal entries. minutesPerDay splits each session's real
 * duration across local days of a fixed period ending on a given day. currentStreak counts
 * consecutive days back from today. topPatterns ranks patterns by total time, then by name.
 * tempoSeries and bestCleanTempo pick out one pattern's figures. Sessions come from entryAt with a
 * Berlin start and a length in minutes, so daylight-saving changes are exercised directly.
 */
#include "journal/JournalStatistics.h"

#include "JournalTestSupport.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <map>

namespace quintavo {
namespace {

const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));

// Berlin wall time; the offset is CET or CEST depending on the date.
QDateTime berlinTime(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), berlin);
}

struct Session {
    QDateTime start;
    qint64 minutes;
};

QList<JournalEntry> entriesOf(const QList<Session>& sessions) {
    QList<JournalEntry> entries;
    for (const Session& session : sessions)
        entries.append(entryAt(session.start, session.minutes));
    return entries;
}

// Only the days with minutes, as "yyyy-MM-dd" → minutes.
std::map<QString, double> practisedDays(const QList<DayMinutes>& days) {
    std::map<QString, double> practised;
    for (const DayMinutes& day : days)
        if (day.minutes != 0.0)
            practised[day.day.toString(Qt::ISODate)] = day.minutes;
    return practised;
}

TEST(JournalStatistics, MinutesAreSplitAtLocalMidnightAcrossDaylightSavingChanges) {
    ASSERT_TRUE(berlin.isValid());
    struct Case {
        const char* name;
        QList<Session> sessions;
        QDate lastDay;
        std::map<QString, double> expected;
    };
    // In the last case the period runs from 4 February to 31 March. The 3 February session counts
    // its last 10 minutes, the 31 March session its first 15, and 1 January nothing.
    const Case cases[] = {
        {"an hour over an ordinary midnight",
         {{berlinTime(2026, 3, 10, 23, 30), 60}},
         QDate(2026, 3, 31),
         {{"2026-03-10", 30.0}, {"2026-03-11", 30.0}}},
        // 23:00 CET plus four real hours is 04:00 CEST: one hour before
        // midnight, three after, although the clock shows five.
        {"four hours over the night the clocks go forward",
         {{berlinTime(2026, 3, 28, 23, 0), 240}},
         QDate(2026, 3, 31),
         {{"2026-03-28", 60.0}, {"2026-03-29", 180.0}}},
        // The day the clocks go back lasts 25 hours, all of it that day's.
        {"the whole 25-hour day the clocks go back",
         {{berlinTime(2026, 10, 25, 0, 0), 25 * 60}},
         QDate(2026, 10, 31),
         {{"2026-10-25", 1500.0}}},
        {"from the evening before to the morning after the clocks go back",
         {{berlinTime(2026, 10, 24, 23, 0), 26 * 60 + 30}},
         QDate(2026, 10, 31),
         {{"2026-10-24", 60.0}, {"2026-10-25", 1500.0}, {"2026-10-26", 30.0}}},
        {"two sessions of one day add up",
         {{berlinTime(2026, 3, 5, 7, 0), 20}, {berlinTime(2026, 3, 5, 19, 0), 25}},
         QDate(2026, 3, 31),
         {{"2026-03-05", 45.0}}},
        // The eight weeks end with the last day: what lies outside is not counted.
        {"only the part inside the period",
         {{berlinTime(2026, 1, 1, 12, 0), 30},
          {berlinTime(2026, 2, 3, 23, 50), 20},
          {berlinTime(2026, 3, 31, 23, 45), 30}},
         QDate(2026, 3, 31),
         {{"2026-02-04", 10.0}, {"2026-03-31", 15.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The period is 56 days ending on lastDay, so its first day is lastDay minus 55.
        const QList<DayMinutes> days = minutesPerDay(entriesOf(c.sessions), c.lastDay, 56, berlin);
        ASSERT_EQ(days.size(), 56);
        EXPECT_EQ(days.first().day, c.lastDay.addDays(-55));
        EXPECT_EQ(days.last().day, c.lastDay);
        const std::map<QString, double> practised = practisedDays(days);
        ASSERT_EQ(practised.size(), c.expected.size());
        for (const auto& [day, minutes] : c.expected)
            EXPECT_NEAR(practised.at(day), minutes, 1e-9) << qPrintable(day);
    }
}

TEST(JournalStatistics, TheStreakCountsDaysInARowUpToToday) {
    const QDate today(2026, 3, 12);
    const auto at = [](int day, int hour = 18) { return berlinTime(2026, 3, day, hour, 0); };
    struct Case {
        const char* name;
        QList<Session> sessions;
        int streak;
    };
    // Today is 12 March. A run ending yesterday still counts, but a missing day ends it. A session
    // from 23:50 on the 11th runs into the 12th, so both days count. A session on the 13th is
    // ignored.
    const Case cases[] = {
        {"nothing kept", {}, 0},
        {"today only", {{at(12), 10}}, 1},
        {"yesterday, not yet today", {{at(11), 10}}, 1},
        {"the day before yesterday", {{at(10), 10}}, 0},
        {"three days", {{at(10), 10}, {at(11), 10}, {at(12), 10}}, 3},
        {"a gap breaks it", {{at(8), 10}, {at(9), 10}, {at(11), 10}, {at(12), 10}}, 2},
        {"a session over midnight counts for both days", {{berlinTime(2026, 3, 11, 23, 50), 30}}, 2},
        {"a session in the future does not", {{at(13), 10}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(currentStreak(entriesOf(c.sessions), today, berlin), c.streak) << c.name;
}

TEST(JournalStatistics, TopPatternsAreOrderedByTimeThenName) {
    const QDateTime start = berlinTime(2026, 3, 1, 10, 0);
    const QList<JournalEntry> entries{
        entryAt(start, 10, QStringLiteral("B")), entryAt(start, 30, QStringLiteral("A")),
        entryAt(start, 25, QStringLiteral("C")), entryAt(start, 5, QStringLiteral("C")),
        entryAt(start, 30, QStringLiteral("D")), entryAt(start, 1, QStringLiteral("E"))};
    // Patterns are ranked by summed time. A, C (25 + 5) and D all have 30 minutes, so the tie is
    // broken by name: A, C, D. B with 10 and E with 1 fall outside the three.
    const QList<PatternTime> top = topPatterns(entries, 3);
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top.at(0).patternIdentifier, QStringLiteral("A"));
    EXPECT_EQ(top.at(1).patternIdentifier, QStringLiteral("C"));
    EXPECT_EQ(top.at(1).sessions, 2);
    EXPECT_EQ(top.at(1).milliseconds, 30 * 60'000);
    EXPECT_EQ(top.at(2).patternIdentifier, QStringLiteral("D"));
    // A negative limit returns all five patterns.
    EXPECT_EQ(topPatterns(entries, -1).size(), 5);
}

TEST(JournalStatistics, TheTempoSeriesFollowsOnePatternInTimeOrder) {
    JournalEntry later = entryAt(berlinTime(2026, 3, 9, 10, 0), 10);
    later.highestTempo = 112;
    later.tempoAtStop = 100;
    later.score = JournalScore{200, 150, 50, 0, 0.0, 0.0};
    JournalEntry earlier = entryAt(berlinTime(2026, 3, 2, 10, 0), 10);
    earlier.highestTempo = 96;
    JournalEntry other = entryAt(berlinTime(2026, 3, 5, 10, 0), 10, QStringLiteral("Funk-Other"));
    // The entries are given out of order and mixed with another pattern; only Rock-Basic Rock's
    // come back, sorted by start.
    const QList<TempoPoint> points = tempoSeries({later, other, earlier}, QStringLiteral("Rock-Basic Rock"));
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points.at(0).at, earlier.startedAt);
    // A point's tempo is the entry's highestTempo: the later entry gives 112, not its stop tempo
    // of 100.
    EXPECT_EQ(points.at(0).tempo, 96);
    EXPECT_FALSE(points.at(0).accuracy.has_value());
    EXPECT_EQ(points.at(1).tempo, 112);
    // Accuracy is hits over expected, 150 / 200 = 0.75; an unscored entry has no accuracy.
    EXPECT_DOUBLE_EQ(points.at(1).accuracy.value_or(-1), 0.75);
}

TEST(JournalStatistics, TheBestCleanTempoIsThePatternsHighest) {
    const QString pattern = QStringLiteral("Rock-Basic Rock");
    JournalEntry slow = entryAt(berlinTime(2026, 3, 2, 10, 0), 10);
    slow.bestCleanTempo = 88;
    JournalEntry fast = entryAt(berlinTime(2026, 3, 3, 10, 0), 10);
    fast.bestCleanTempo = 104;
    JournalEntry unscored = entryAt(berlinTime(2026, 3, 4, 10, 0), 10);
    JournalEntry other = entryAt(berlinTime(2026, 3, 5, 10, 0), 10, QStringLiteral("Funk-Other"));
    other.bestCleanTempo = 140;
    // The highest value among this pattern's entries, 104 from 88 and 104; the other pattern's 140
    // is ignored. Entries without a value give nullopt.
    EXPECT_EQ(bestCleanTempo({slow, fast, unscored, other}, pattern), 104);
    EXPECT_EQ(bestCleanTempo({unscored}, pattern), std::nullopt);
}

} // namespace
} // namespace quintavo
