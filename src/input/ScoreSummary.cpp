#include "ScoreSummary.h"

#include <QJsonArray>
#include <QStringList>

#include <cmath>

namespace quintavo {

namespace {

double rounded(double value) {
    return std::round(value * 100.0) / 100.0;
}

QJsonObject countsJson(const StrokeCounts& counts) {
    return QJsonObject{
        {QStringLiteral("expected"), counts.expected},
        {QStringLiteral("hit"), counts.hit},
        {QStringLiteral("missed"), counts.missed},
        {QStringLiteral("extra"), counts.extra},
        {QStringLiteral("onTime"), counts.onTime},
        {QStringLiteral("meanOffsetMs"), rounded(counts.meanOffsetMs)},
        {QStringLiteral("meanAbsOffsetMs"), rounded(counts.meanAbsOffsetMs)},
        {QStringLiteral("spreadMs"), rounded(counts.spreadMs)},
    };
}

QString row(const QString& name, const StrokeCounts& counts) {
    const QString timing = counts.hit > 0 ? QStringLiteral("%1 %2 %3")
                                                .arg(counts.meanOffsetMs, 8, 'f', 1)
                                                .arg(counts.meanAbsOffsetMs, 8, 'f', 1)
                                                .arg(counts.spreadMs, 7, 'f', 1)
                                          : QStringLiteral("%1 %2 %3").arg(u"–", 8).arg(u"–", 8).arg(u"–", 7);
    return QStringLiteral("%1 %2 %3 %4 %5 %6\n")
        .arg(name, -13)
        .arg(counts.expected, 8)
        .arg(counts.hit, 5)
        .arg(counts.missed, 6)
        .arg(counts.extra, 5)
        .arg(timing);
}

} // namespace

QJsonObject ScoreSummary::toJson() const {
    QJsonObject object = countsJson(total);
    QJsonObject pieceObject;
    for (const Piece& piece : pieces)
        pieceObject.insert(pieceName(piece.piece), countsJson(piece.counts));
    object.insert(QStringLiteral("pieces"), pieceObject);
    QJsonArray barArray;
    for (const Bar& bar : bars) {
        QJsonObject barObject = countsJson(bar.counts);
        barObject.insert(QStringLiteral("bar"), bar.number);
        barArray.append(barObject);
    }
    object.insert(QStringLiteral("bars"), barArray);
    return object;
}

QString ScoreSummary::table() const {
    QString text = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                       .arg(QString(), -13)
                       .arg(QStringLiteral("expected"), 8)
                       .arg(QStringLiteral("hit"), 5)
                       .arg(QStringLiteral("missed"), 6)
                       .arg(QStringLiteral("extra"), 5)
                       .arg(QStringLiteral("mean ms"), 8)
                       .arg(QStringLiteral("|mean| ms"), 8)
                       .arg(QStringLiteral("spread"), 7);
    for (const Piece& piece : pieces)
        text += row(pieceName(piece.piece), piece.counts);
    text += row(QStringLiteral("all"), total);
    if (!bars.empty()) {
        text += QLatin1Char('\n');
        for (const Bar& bar : bars)
            text += row(QStringLiteral("bar %1").arg(bar.number), bar.counts);
    }
    text += QStringLiteral("\nOn time (±15 ms): %1 of %2 strokes. Mean offset: %3.\n")
                .arg(total.onTime)
                .arg(total.expected)
                .arg(offsetText(total.meanOffsetMs));
    return text;
}

QString offsetText(double meanOffsetMs) {
    if (std::abs(meanOffsetMs) < 0.05)
        return QStringLiteral("on the beat");
    if (meanOffsetMs > 0)
        return QStringLiteral("%1 ms late").arg(meanOffsetMs, 0, 'f', 1);
    return QStringLiteral("%1 ms early").arg(-meanOffsetMs, 0, 'f', 1);
}

} // namespace quintavo
