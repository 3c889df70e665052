/*
 * Writes journal entries as CSV text. It emits a fixed header, then one row per entry in header
 * order, and passes each row field through csvField. It joins fields with commas, ends each line
 * in CRLF and encodes the whole as UTF-8. Unscored entries get six empty score fields so later
 * columns stay aligned.
 */
#include "JournalCsv.h"

#include <QStringList>

namespace quintavo {

// Only a comma, double quote, CR or LF forces quoting; empty values and values with spaces pass
// unchanged. For example, a"b becomes "a""b".
QString csvField(const QString& value) {
    const bool needsQuotes = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                             value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

// Fixed notation with one decimal place, so 12.34 gives 12.3.
QString number(double value) {
    return QString::number(value, 'f', 1);
}

} // namespace

QByteArray journalCsv(const QList<JournalEntry>& entries, const QTimeZone& zone) {
    static const QStringList header{
        QStringLiteral("started_at"),     QStringLiteral("pattern"),
        QStringLiteral("player"),         QStringLiteral("duration_seconds"),
        QStringLiteral("tempo_start"),    QStringLiteral("tempo_stop"),
        QStringLiteral("tempo_highest"),  QStringLiteral("count_in"),
        QStringLiteral("muted_channels"), QStringLiteral("timer_ran_to_end"),
        QStringLiteral("expected"),       QStringLiteral("hit"),
        QStringLiteral("missed"),         QStringLiteral("extra"),
        QStringLiteral("mean_offset_ms"), QStringLiteral("mean_absolute_offset_ms"),
        QStringLiteral("best_clean_tempo")};
    QString text = header.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const JournalEntry& entry : entries) {
        // A duration of 90 500 ms goes out as 90.5. When two or more channels are muted, the ", "
        // join puts a comma in the field, so csvField quotes it.
        QStringList row{entry.startedAt.toTimeZone(zone).toString(Qt::ISODate),
                        entry.patternIdentifier,
                        sourceName(entry.source),
                        QString::number(static_cast<double>(entry.durationMilliseconds) / 1000.0, 'f', 1),
                        QString::number(entry.tempoAtStart),
                        QString::number(entry.tempoAtStop),
                        QString::number(entry.highestTempo),
                        entry.countIn ? QStringLiteral("yes") : QStringLiteral("no"),
                        mutedChannelNames(entry.mutedChannels).join(QStringLiteral(", ")),
                        entry.timerRanToEnd ? QStringLiteral("yes") : QStringLiteral("no")};
        if (entry.score) {
            row << QString::number(entry.score->expected) << QString::number(entry.score->hit)
                << QString::number(entry.score->missed) << QString::number(entry.score->extra)
                << number(entry.score->meanOffsetMilliseconds)
                << number(entry.score->meanAbsoluteOffsetMilliseconds);
        } else {
            // These stand for expected, hit, missed, extra and the two offsets, which keeps
            // best_clean_tempo in the last column.
            for (int field = 0; field < 6; ++field)
                row << QString();
        }
        row << (entry.bestCleanTempo ? QString::number(*entry.bestCleanTempo) : QString());
        for (QString& field : row)
            field = csvField(field);
        text += row.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

} // namespace quintavo
