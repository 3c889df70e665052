#pragma once

#include "journal/JournalEntry.h"

#include <QDate>
#include <QStringList>
#include <QTimeZone>
#include <optional>

namespace quintavo::cli {

// `journal [--days N] [--csv]`: the practice journal's figures, or its
// entries as CSV.
struct JournalOptions {
    std::optional<int> days; // 1 … 3660; the report's default is 56
    bool csv = false;

    static constexpr int defaultDays = 56;
    static constexpr int mostDays = 3660;
};

std::optional<JournalOptions> parseJournalOptions(const QStringList& arguments, QString* error);

// The figures the journal screen shows, as text: the streak, the time over
// the period and the last seven days, minutes per day with a bar each, and
// the most practised patterns in the period.
QString journalReport(const QList<JournalEntry>& entries, QDate today, int days, const QTimeZone& zone);

// Runs the command on the journal file at `path`; returns the exit status.
int journalCommand(const JournalOptions& options, const QString& path);

} // namespace quintavo::cli
