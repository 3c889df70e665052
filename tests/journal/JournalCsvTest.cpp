/*
 * Checks the journal's CSV export. csvField quotes a value when it holds a comma, a double quote,
 * a line feed or a carriage return, and doubles any inner quotes. journalCsv writes one header
 * row, then one CRLF-terminated row per entry, with times given in the zone passed in.
 */
#include "journal/JournalCsv.h"

#include "JournalTestSupport.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

TEST(JournalCsv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Case {
        QString value;
        QString field;
    };
    // Each case pairs a value with its expected field. The empty value and the accented title with
    // a dash and a slash come back unquoted.
    const Case cases[] = {
        {QStringLiteral("Basic Rock"), QStringLiteral("Basic Rock")},
        {QString(), QString()},
        {QStringLiteral("left hand, metronome"), QStringLiteral("\"left hand, metronome\"")},
        {QStringLiteral("The \"Purdie\" Shuffle"), QStringLiteral("\"The \"\"Purdie\"\" Shuffle\"")},
        {QStringLiteral("two\nlines"), QStringLiteral("\"two\nlines\"")},
        {QStringLiteral("carriage\rreturn"), QStringLiteral("\"carriage\rreturn\"")},
        {QStringLiteral("\""), QStringLiteral("\"\"\"\"")},
        {QStringLiteral("Señor Groove – 7/8"), QStringLiteral("Señor Groove – 7/8")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvField(c.value), c.field) << qPrintable(c.value);
}

TEST(JournalCsv, TheJournalBecomesAHeaderAndOneRowPerEntry) {
    const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
    // The July start falls in Berlin summer time, so it exports as +02:00; the January entry below
    // shows +01:00.
    JournalEntry plain = entryAt(QDateTime(QDate(2026, 7, 1), QTime(18, 0, 5), berlin), 0,
                                 QStringLiteral("Shuffle-The \"Purdie\", Half-Time"));
    // 754,321 ms is written as 754.3 seconds, with one decimal place.
    plain.durationMilliseconds = 754'321;
    // Bits 0 and 4 are set, and they appear as the quoted names "left hand, metronome".
    plain.mutedChannels = 0b010001;
    JournalEntry scored = entryAt(QDateTime(QDate(2026, 1, 2), QTime(7, 30), berlin), 2);
    scored.source = JournalEntry::Source::fills;
    scored.countIn = false;
    scored.timerRanToEnd = true;
    scored.mutedChannels = 0;
    // The offsets -3.26 and 9.04 export as -3.3 and 9.0. The unscored entry leaves all seven score
    // columns empty.
    scored.score = JournalScore{64, 60, 4, 2, -3.26, 9.04};
    scored.bestCleanTempo = 92;

    const QByteArray csv = journalCsv({plain, scored}, berlin);
    EXPECT_EQ(QString::fromUtf8(csv),
              QStringLiteral(
                  "started_at,pattern,player,duration_seconds,tempo_start,tempo_stop,tempo_highest,"
                  "count_in,muted_channels,timer_ran_to_end,expected,hit,missed,extra,mean_offset_ms,"
                  "mean_absolute_offset_ms,best_clean_tempo\r\n"
                  "2026-07-01T18:00:05+02:00,\"Shuffle-The \"\"Purdie\"\", Half-Time\",lesson,754.3,90,95,"
                  "100,yes,\"left hand, metronome\",no,,,,,,,\r\n"
                  "2026-01-02T07:30:00+01:00,Rock-Basic Rock,fills,120.0,90,95,100,no,,yes,64,60,4,2,"
                  "-3.3,9.0,92\r\n"));
}

} // namespace
} // namespace quintavo
