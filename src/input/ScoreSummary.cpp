/*
 * Turns a finished ScoreSummary into the forms it leaves the program in: a JSON object, a
 * fixed-width text table, and short sentences that pick out what went worst. toJson and table walk
 * the same groups (total, pieces, bars, positions) and both end with headlines() and notJudged, so
 * the two outputs carry the same findings. headlines() relies on weakestPosition(), which ranks
 * positions by positionErrorWeight. It also relies on positionText and countedPosition to name a
 * place the way a drummer counts it. Only rounding and formatting happen here; the counts arrive
 * already computed.
 */
#include "ScoreSummary.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

#include <cmath>

namespace quintavo {

namespace {

// Keeps two decimals for the JSON: 12.347 becomes 1234.7, rounds to 1235 and returns 12.35.
double rounded(double value) {
    return std::round(value * 100.0) / 100.0;
}

QJsonObject dynamicsJson(const DynamicsCounts& counts) {
    return QJsonObject{
        {QStringLiteral("expected"), counts.expected},
        {QStringLiteral("right"), counts.right},
        {QStringLiteral("tooLoud"), counts.tooLoud},
        {QStringLiteral("tooSoft"), counts.tooSoft},
    };
}

QJsonObject articulationJson(const ArticulationCounts& counts) {
    return QJsonObject{
        {QStringLiteral("expected"), counts.expected},
        {QStringLiteral("right"), counts.right},
        {QStringLiteral("wrong"), counts.wrong},
    };
}

// Offsets and spread are rounded; counts go in as they are, and a group with no hits keeps its
// zero means.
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
        {QStringLiteral("dynamics"), dynamicsJson(counts.dynamics)},
        {QStringLiteral("articulation"), articulationJson(counts.articulation)},
    };
}

QString row(const QString& name, const StrokeCounts& counts) {
    // A group with no hits has no timing to show, so its three timing columns get dashes instead
    // of zero means.
    const QString timing = counts.hit > 0 ? QStringLiteral("%1 %2 %3")
                                                .arg(counts.meanOffsetMs, 8, 'f', 1)
                                                .arg(counts.meanAbsOffsetMs, 8, 'f', 1)
                                                .arg(counts.spreadMs, 7, 'f', 1)
                                          : QStringLiteral("%1 %2 %3").arg(u"–", 8).arg(u"–", 8).arg(u"–", 7);
    // A negative width left-aligns the name in 13 characters, and the right-aligned numbers use
    // the same widths as the header built in table().
    return QStringLiteral("%1 %2 %3 %4 %5 %6\n")
        .arg(name, -13)
        .arg(counts.expected, 8)
        .arg(counts.hit, 5)
        .arg(counts.missed, 6)
        .arg(counts.extra, 5)
        .arg(timing);
}

// Uses the same name column as row(), then the dynamics and articulation counts under the second
// header of table().
QString qualityRow(const QString& name, const StrokeCounts& counts) {
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
        .arg(name, -13)
        .arg(counts.dynamics.expected, 8)
        .arg(counts.dynamics.right, 5)
        .arg(counts.dynamics.tooLoud, 6)
        .arg(counts.dynamics.tooSoft, 5)
        .arg(counts.articulation.expected, 8)
        .arg(counts.articulation.right, 8)
        .arg(counts.articulation.wrong, 7);
}

// The window named in the table's footer; positionErrorWeight and headlines count only the
// distance beyond it.
constexpr double onTimeMilliseconds = 15.0;

} // namespace

// The total's fields sit at the top level, pieces are keyed by name, and each bar carries its
// number beside its counts.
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
    QJsonArray positionArray;
    for (const Position& position : positions)
        positionArray.append(QJsonObject{
            {QStringLiteral("bar"), position.bar},
            {QStringLiteral("tick"), position.tick},
            {QStringLiteral("piece"), pieceName(position.piece)},
            {QStringLiteral("hit"), position.hit},
            {QStringLiteral("missed"), position.missed},
            {QStringLiteral("meanOffsetMs"), rounded(position.meanOffsetMs)},
            {QStringLiteral("dynamicsWrong"), position.dynamicsWrong},
            {QStringLiteral("articulationWrong"), position.articulationWrong},
        });
    object.insert(QStringLiteral("positions"), positionArray);
    QJsonObject byWritten;
    for (Dynamic dynamic : {Dynamic::ghost, Dynamic::normal, Dynamic::accent})
        byWritten.insert(dynamicName(dynamic), dynamicsJson(dynamicsByWritten[static_cast<std::size_t>(dynamic)]));
    object.insert(QStringLiteral("dynamicsByWritten"), byWritten);
    object.insert(QStringLiteral("velocityThresholds"),
                  QJsonObject{{QStringLiteral("soft"), thresholds.soft}, {QStringLiteral("loud"), thresholds.loud}});
    object.insert(QStringLiteral("headlines"), QJsonArray::fromStringList(headlines()));
    object.insert(QStringLiteral("notJudged"), QJsonArray::fromStringList(notJudged));
    return object;
}

// The header's widths match row(): 13 for the name, then 8, 5, 6 and 5, then the three timing
// widths.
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
    // A blank line sets the per-bar rows apart; with no bars, that block and its blank line are
    // left out.
    if (!bars.empty()) {
        text += QLatin1Char('\n');
        for (const Bar& bar : bars)
            text += row(QStringLiteral("bar %1").arg(bar.number), bar.counts);
    }
    text += QLatin1Char('\n');
    text += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                .arg(QString(), -13)
                .arg(QStringLiteral("dynamics"), 8)
                .arg(QStringLiteral("right"), 5)
                .arg(QStringLiteral("loud"), 6)
                .arg(QStringLiteral("soft"), 5)
                .arg(QStringLiteral("artic."), 8)
                .arg(QStringLiteral("right"), 8)
                .arg(QStringLiteral("wrong"), 7);
    for (const Piece& piece : pieces)
        text += qualityRow(pieceName(piece.piece), piece.counts);
    text += qualityRow(QStringLiteral("all"), total);
    // Positions get a header of their own and one row each; the bar:tick column gives the raw
    // place behind the counted words.
    if (!positions.empty()) {
        text += QStringLiteral("\n%1 %2 %3 %4 %5\n")
                    .arg(QStringLiteral("position"), -36)
                    .arg(QStringLiteral("hit"), 5)
                    .arg(QStringLiteral("missed"), 6)
                    .arg(QStringLiteral("mean ms"), 8)
                    .arg(QStringLiteral("bar:tick"), 9);
        // Positions are sorted by bar first, so the last one has the highest bar, and only then is
        // the bar needed to tell places apart.
        const bool manyBars = positions.back().bar > 1;
        for (const Position& position : positions)
            text += QStringLiteral("%1 %2 %3 %4 %5\n")
                        .arg(positionText(position, manyBars), -36)
                        .arg(position.hit, 5)
                        .arg(position.missed, 6)
                        .arg(position.hit > 0 ? QString::number(position.meanOffsetMs, 'f', 1) : QStringLiteral("–"), 8)
                        .arg(QStringLiteral("%1:%2").arg(position.bar).arg(position.tick), 9);
    }
    // The footer uses the total only: on-time hits out of all expected strokes, so misses count
    // against it.
    text += QStringLiteral("\nOn time (±15 ms): %1 of %2 strokes. Mean offset: %3.\n")
                .arg(total.onTime)
                .arg(total.expected)
                .arg(offsetText(total.meanOffsetMs));
    text += QStringLiteral("Velocity thresholds (soft, loud): %1.\n").arg(thresholds.text());
    for (const QString& line : headlines())
        text += line + QLatin1Char('\n');
    for (const QString& line : notJudged)
        text += line + QLatin1Char('\n');
    return text;
}

// Example: 1 miss, 3 hits with a mean of +38 ms and one wrong dynamic weigh 4 + (38 − 15) × 3 / 10
// + 1 = 11.9; a mean within ±15 ms adds nothing for timing.
double positionErrorWeight(const ScoreSummary::Position& p) {
    // A miss weighs most; a stroke 38 ms off on average counts as its
    // distance beyond the on-time window, per hit.
    const double offBeat = std::max(0.0, std::abs(p.meanOffsetMs) - onTimeMilliseconds) * p.hit / 10.0;
    return p.missed * 4.0 + offBeat + p.dynamicsWrong + p.articulationWrong;
}

// Starts at weight 0 and replaces only on a strictly greater weight. If every position weighs 0,
// the result is nothing; among equal weights, the first in bar, tick and kit order wins.
std::optional<ScoreSummary::Position> ScoreSummary::weakestPosition() const {
    const auto weight = positionErrorWeight;
    const Position* weakest = nullptr;
    double weakestWeight = 0;
    for (const Position& position : positions) {
        const double w = weight(position);
        if (w > weakestWeight) {
            weakest = &position;
            weakestWeight = w;
        }
    }
    if (weakest == nullptr)
        return std::nullopt;
    return *weakest;
}

// The lines come in a fixed order: dynamics by written step (ghost, accent, then normal), then
// articulation mistakes as already sorted, then the weakest position.
QStringList ScoreSummary::headlines() const {
    QStringList lines;
    for (Dynamic dynamic : {Dynamic::ghost, Dynamic::accent, Dynamic::normal}) {
        const DynamicsCounts& counts = dynamicsByWritten[static_cast<std::size_t>(dynamic)];
        if (counts.tooLoud > 0)
            lines << QStringLiteral("%1 too loud: %2 of %3").arg(dynamicPlural(dynamic)).arg(counts.tooLoud).arg(counts.expected);
        if (counts.tooSoft > 0)
            lines << QStringLiteral("%1 too soft: %2 of %3").arg(dynamicPlural(dynamic)).arg(counts.tooSoft).arg(counts.expected);
    }
    // The two-argument arg fills %1 with the played name and %2 with the written one.
    for (const ArticulationMistake& mistake : articulationMistakes)
        lines << QStringLiteral("%1 where %2 is written: %3 of %4")
                     .arg(mistake.played, mistake.written)
                     .arg(mistake.count)
                     .arg(mistake.of);
    if (const std::optional<Position> weakest = weakestPosition()) {
        const bool manyBars = !positions.empty() && positions.back().bar > 1;
        QString line = positionText(*weakest, manyBars);
        // Timing is put into words only when there are hits to average and their mean lies outside
        // the on-time window; a positive mean (played after written) reads as late.
        if (weakest->hit > 0 && std::abs(weakest->meanOffsetMs) > onTimeMilliseconds)
            line += QStringLiteral(", %1 ms %2 on average")
                        .arg(std::lround(std::abs(weakest->meanOffsetMs)))
                        .arg(weakest->meanOffsetMs > 0 ? QStringLiteral("late") : QStringLiteral("early"));
        if (weakest->missed > 0)
            line += QStringLiteral(", missed %1 of %2").arg(weakest->missed).arg(weakest->missed + weakest->hit);
        lines << line;
    }
    return lines;
}

// Ticks are at 480 per quarter: tick 1080 is beat 1080 / 480 + 1 = 3 with 120 left over, so it
// reads as the e of 3.
QString countedPosition(int tick) {
    const int beat = tick / 480 + 1;
    // Sixteenths (120, 240, 360) and eighth-note triplets (160, 320) get counted names; any other
    // place becomes a fraction of the beat, e.g. tick 400 gives 1 + 400/480.
    switch (tick % 480) {
    case 0:
        return QString::number(beat);
    case 120:
        return QStringLiteral("the e of %1").arg(beat);
    case 240:
        return QStringLiteral("the and of %1").arg(beat);
    case 360:
        return QStringLiteral("the a of %1").arg(beat);
    case 160:
        return QStringLiteral("the trip of %1").arg(beat);
    case 320:
        return QStringLiteral("the let of %1").arg(beat);
    default:
        return QStringLiteral("%1 + %2/480").arg(beat).arg(tick % 480);
    }
}

// Gives the piece and its counted beat; the bar is added only on request, so a one-bar pattern
// reads without it.
QString positionText(const ScoreSummary::Position& position, bool manyBars) {
    QString text = QStringLiteral("%1 on %2").arg(pieceName(position.piece), countedPosition(position.tick));
    if (manyBars)
        text += QStringLiteral(" in bar %1").arg(position.bar);
    return text;
}

// Below 0.05 ms the one-decimal figure would read 0.0, so it says on the beat. Otherwise the
// magnitude is printed with one decimal and the sign picks late or early: −4.04 gives 4.0 ms
// early.
QString offsetText(double meanOffsetMs) {
    if (std::abs(meanOffsetMs) < 0.05)
        return QStringLiteral("on the beat");
    if (meanOffsetMs > 0)
        return QStringLiteral("%1 ms late").arg(meanOffsetMs, 0, 'f', 1);
    return QStringLiteral("%1 ms early").arg(-meanOffsetMs, 0, 'f', 1);
}

} // namespace quintavo
