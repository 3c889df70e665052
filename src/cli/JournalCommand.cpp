/*
 * Parses, computes and prints the `journal` command. parseJournalOptions turns the words into
 * options, and journalCommand opens the journal read-only and picks its entries. journalReport
 * turns those entries into the text report, while the CSV path bypasses it. Days are counted in
 * the system time zone, and every period ends with today.
 */
#include "JournalCommand.h"

#include "CommandResult.h"
#include "journal/JournalCsv.h"
#include "journal/JournalStatistics.h"
#include "journal/JournalText.h"
#include "journal/PracticeJournal.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quintavo::cli {

std::optional<JournalOptions> parseJournalOptions(const QStringList& arguments, QString* error) {
    JournalOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--csv")) {
            options.csv = true;
        } else if (argument == QLatin1String("--days")) {
            bool number = false;
            // The value is read before its presence is checked: value() yields an empty string
            // past the end, which fails toInt, so the test below refuses it either way.
            const int days = arguments.value(i + 1).toInt(&number);
            if (i + 1 >= arguments.size() || !number || days < 1 || days > JournalOptions::mostDays) {
                *error = QStringLiteral("--days takes a whole number of days from 1 to %1")
                             .arg(JournalOptions::mostDays);
                return std::nullopt;
            }
            options.days = days;
            ++i;
        } else {
            *error = QStringLiteral("journal takes only --days N and --csv, not \"%1\"").arg(argument);
            return std::nullopt;
        }
    }
    return options;
}

QString journalReport(const QList<JournalEntry>& entries, QDate today, int days, const QTimeZone& zone) {
    const QList<DayMinutes> perDay = minutesPerDay(entries, today, days, zone);
    double total = 0.0;
    double most = 0.0;
    for (const DayMinutes& day : perDay) {
        total += day.minutes;
        most = std::max(most, day.minutes);
    }
    // The seven-day total is counted apart from the chosen period, so with --days 3 it still
    // covers a full week.
    double lastWeek = 0.0;
    for (const DayMinutes& day : minutesPerDay(entries, today, 7, zone))
        lastWeek += day.minutes;
    // Minutes become whole milliseconds for practiceTimeText; 1.5 minutes gives 90000.
    const auto milliseconds = [](double minutes) {
        return static_cast<qint64>(std::llround(minutes * 60'000.0));
    };

    const int streak = currentStreak(entries, today, zone);
    QString text;
    // The figures in one column, whatever the width of the period's label.
    const auto field = [](const QString& label, const QString& value) {
        // A field width of -15 left-aligns each label and its colon in fifteen columns, so
        // "Current streak:" and "Last 3660 days:" (15 characters each) just fit.
        return QStringLiteral("%1 %2\n").arg(label + QLatin1Char(':'), -15).arg(value);
    };
    text += field(QStringLiteral("Current streak"),
                  QStringLiteral("%1 %2").arg(streak).arg(streak == 1 ? "day" : "days"));
    text += field(days == 1 ? QStringLiteral("Today") : QStringLiteral("Last %1 days").arg(days),
                  practiceTimeText(milliseconds(total)));
    text += field(QStringLiteral("Last 7 days"), practiceTimeText(milliseconds(lastWeek)));
    text += QStringLiteral("\nMinutes per day:\n");
    constexpr int widest = 40;
    for (const DayMinutes& day : perDay) {
        // Bars scale to the busiest day: when the most is 30 minutes, a 12-minute day gets
        // lround(12 / 30 * 40) = 16 blocks; with no practice at all there are no bars and no
        // division by zero.
        const int bar = most > 0 ? static_cast<int>(std::lround(day.minutes / most * widest)) : 0;
        QString line = QStringLiteral("  %1 %2 %3")
                           .arg(day.day.toString(Qt::ISODate),
                                QLocale::c().dayName(day.day.dayOfWeek(), QLocale::ShortFormat))
                           .arg(day.minutes, 6, 'f', 1);
        // A bar for any practice at all, however short.
        if (day.minutes > 0)
            line += QLatin1Char(' ') + QString(std::max(bar, 1), QChar(0x2588));
        text += line + QLatin1Char('\n');
    }

    // The patterns of the period: sessions that ended inside it.
    const qint64 periodStart = startOfDay(today.addDays(1 - days), zone).toMSecsSinceEpoch();
    QList<JournalEntry> inPeriod;
    // Only sessions ending strictly after the period's first midnight count, so one ending exactly
    // then belongs to the day before; with days 1 the period starts at today's midnight.
    for (const JournalEntry& entry : entries)
        if (entry.endedAt().toMSecsSinceEpoch() > periodStart)
            inPeriod.append(entry);
    // Only the five most practised patterns of the period are listed.
    const QList<PatternTime> top = topPatterns(inPeriod, 5);
    text += QStringLiteral("\nMost practised:\n");
    if (top.isEmpty())
        text += QStringLiteral("  (no sessions in these days)\n");
    for (qsizetype index = 0; index < top.size(); ++index) {
        const PatternTime& pattern = top.at(index);
        text += QStringLiteral("  %1. %2  %3 in %4 %5\n")
                    .arg(index + 1)
                    .arg(patternTitle(pattern.patternIdentifier), practiceTimeText(pattern.milliseconds))
                    .arg(pattern.sessions)
                    .arg(pattern.sessions == 1 ? "session" : "sessions");
    }
    return text;
}

int journalCommand(const JournalOptions& options, const QString& path) {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // Today is the date in the system zone, the same zone in which the days and the streak are
    // counted.
    const QDate today = QDateTime::currentDateTime().toTimeZone(zone).date();
    QList<JournalEntry> entries;
    // Looking never makes or changes a journal: a missing file is an empty
    // one, an older one is read as it is, a read-only one is read.
    if (QFileInfo::exists(path)) {
        PracticeJournal journal(path, {.readOnly = true});
        if (!journal.isAvailable())
            return report(failed, QStringLiteral("the practice journal %1 is unavailable: %2")
                                      .arg(path, journal.unavailableReason()));
        // With --days, only entries ending inside the period are taken, for both outputs; without
        // it, the CSV gets every entry and the report still shows 56 days.
        entries = options.days
                      ? journal.entriesEndingAfter(startOfDay(today.addDays(1 - *options.days), zone))
                      : journal.entries();
    }
    if (options.csv) {
        const QByteArray csv = journalCsv(entries, zone);
        std::fwrite(csv.constData(), 1, static_cast<std::size_t>(csv.size()), stdout);
        // Output is flushed here so that a failed write to stdout, such as to a full disk, becomes
        // status 1.
        return std::fflush(stdout) == 0 ? succeeded : failed;
    }
    const QString text =
        QStringLiteral("Practice journal: %1 (%2)\n")
            .arg(path, entries.size() == 1 ? QStringLiteral("1 session")
                                           : QStringLiteral("%1 sessions").arg(entries.size())) +
        journalReport(entries, today, options.days.value_or(JournalOptions::defaultDays), zone);
    std::fputs(text.toUtf8().constData(), stdout);
    return succeeded;
}

} // namespace quintavo::cli
