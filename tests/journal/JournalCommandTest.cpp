/*
 * Tests the journal command. It checks option parsing with its exact refusal messages and the text
 * report for a fixed day and time zone. It checks that running the command changes neither the
 * journal file nor the folder around it. It also checks that the report's first three figures line
 * up in one column for any period.
 */
#include "JournalCommand.h"

#include "JournalTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <QTimeZone>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

TEST(JournalCommand, OptionsAreReadOrRefusedWithAReason) {
    struct Case {
        QStringList arguments;
        std::optional<int> days;
        bool csv;
        const char* error; // empty: accepted
    };
    // Days are accepted from 1 to 3660. A missing number, 0, a fraction or 3661 all give the same
    // message, and an unknown option is quoted in its own.
    const Case cases[] = {
        {{}, std::nullopt, false, ""},
        {{"--csv"}, std::nullopt, true, ""},
        {{"--days", "7"}, 7, false, ""},
        {{"--csv", "--days", "3660"}, 3660, true, ""},
        {{"--days"}, std::nullopt, false, "--days takes a whole number of days from 1 to 3660"},
        {{"--days", "0"}, std::nullopt, false, "--days takes a whole number of days from 1 to 3660"},
        {{"--days", "1.5"}, std::nullopt, false, "--days takes a whole number of days from 1 to 3660"},
        {{"--days", "3661"}, std::nullopt, false, "--days takes a whole number of days from 1 to 3660"},
        {{"--weeks", "2"}, std::nullopt, false, "journal takes only --days N and --csv, not \"--weeks\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.arguments.join(QLatin1Char(' '))));
        QString error;
        const std::optional<cli::JournalOptions> options = cli::parseJournalOptions(c.arguments, &error);
        // An empty error string marks an accepted case.
        if (*c.error != '\0') {
            EXPECT_FALSE(options.has_value());
            EXPECT_EQ(error, QString::fromUtf8(c.error));
            continue;
        }
        ASSERT_TRUE(options.has_value()) << qPrintable(error);
        EXPECT_EQ(options->days, c.days);
        EXPECT_EQ(options->csv, c.csv);
    }
}

TEST(JournalCommand, TheReportShowsTheStreakTheDaysAndThePatternsOfThePeriod) {
    const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
    // Whole hours on days of May in Berlin, so day boundaries follow that zone.
    const auto at = [&](int day, int hour) { return QDateTime(QDate(2026, 5, day), QTime(hour, 0), berlin); };
    const QList<JournalEntry> entries{entryAt(at(1, 9), 90, QStringLiteral("Old-Pattern")),
                                      entryAt(at(18, 9), 20, QStringLiteral("Funk-Ghost Notes")),
                                      entryAt(at(19, 9), 40), entryAt(at(20, 9), 10)};
    // Today is May 20 with a three-day period. The May 1 entry lies outside both the three and the
    // seven days, so its 90 minutes and name appear nowhere. 20 + 40 + 10 = 70 minutes shows as 1
    // h 10 min, and the two entries without a name are ranked together as 50 min in 2 sessions. In
    // this report, 40 minutes draw 40 blocks.
    const QString report = cli::journalReport(entries, QDate(2026, 5, 20), 3, berlin);
    EXPECT_EQ(report, QStringLiteral("Current streak: 3 days\n"
                                     "Last 3 days:    1 h 10 min\n"
                                     "Last 7 days:    1 h 10 min\n"
                                     "\n"
                                     "Minutes per day:\n"
                                     "  2026-05-18 Mon   20.0 ████████████████████\n"
                                     "  2026-05-19 Tue   40.0 ████████████████████████████████████████\n"
                                     "  2026-05-20 Wed   10.0 ██████████\n"
                                     "\n"
                                     "Most practised:\n"
                                     "  1. Rock-Basic Rock  50 min in 2 sessions\n"
                                     "  2. Funk-Ghost Notes  20 min in 1 session\n"));
}

// A report only reads: an older file is not migrated (nor switched to WAL),
// an empty file gets no layout, and nothing beside the file appears.
TEST(JournalCommand, TheReportLeavesTheFileAsItWas) {
    QTemporaryDir folder;
    const QString older = folder.filePath(QStringLiteral("older.sqlite"));
    makeVersionOneJournal(older);
    const QString empty = folder.filePath(QStringLiteral("empty.sqlite"));
    // Opening for writing creates a zero-byte file.
    QFile(empty).open(QIODevice::WriteOnly);
    for (const auto& [file, sessions] : {std::pair{older, "(1 session)"}, std::pair{empty, "(0 sessions)"}}) {
        SCOPED_TRACE(qPrintable(file));
        // The file's bytes and the folder's file list are taken before the run, to compare with
        // afterwards.
        const QByteArray before = fileBytes(file);
        const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files);
        testing::internal::CaptureStdout();
        EXPECT_EQ(cli::journalCommand({}, file), 0);
        const std::string printed = testing::internal::GetCapturedStdout();
        // The printed session count shows that the file was read.
        EXPECT_NE(printed.find(sessions), std::string::npos) << printed;
        EXPECT_EQ(fileBytes(file), before);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), filesBefore);
    }
}

TEST(JournalCommand, TheFiguresAtTheTopStandInOneColumnForAnyPeriod) {
    const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
    const QList<JournalEntry> entries{entryAt(QDateTime(QDate(2026, 5, 20), QTime(9, 0), berlin), 40)};
    // Periods from one day up to the longest allowed.
    for (const int days : {1, 3, 7, 10, 56, cli::JournalOptions::mostDays}) {
        SCOPED_TRACE(days);
        const QStringList lines =
            cli::journalReport(entries, QDate(2026, 5, 20), days, berlin).split(QLatin1Char('\n')).mid(0, 3);
        ASSERT_EQ(lines.size(), 3);
        // Each figure starts where the streak's does, right after a label's colon and spaces.
        const qsizetype column = lines.first().indexOf(QLatin1Char(':')) + 2;
        for (const QString& line : lines) {
            EXPECT_EQ(line.at(column - 1), QLatin1Char(' ')) << qPrintable(line);
            EXPECT_NE(line.at(column), QLatin1Char(' ')) << qPrintable(line);
        }
    }
}

} // namespace
} // namespace quintavo
