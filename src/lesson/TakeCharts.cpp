/*
 * Builds the two chart pictures of a take from a ScoreSummary: a scatter of each stroke's offset
 * against its time, and a histogram of offsets in 10 ms bins. Both start from emptyChart and make
 * one series or bar set per piece that has at least one hit. Each is coloured with pieceColor and
 * its axes are styled with styleAxis, so the two pictures share colours and legend. Each returns a
 * new chart for the caller; series and axes are created with the chart as parent.
 */
#include "TakeCharts.h"

#include "platform/widgets/SystemColors.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>

namespace quintavo::TakeCharts {

namespace {

// A 30-minute take has some 15,000 hits; the plot shows every n-th beyond this.
constexpr std::size_t mostPointsShown = 4'000;

// Transparent and without margins; the legend below the plot names each piece's series.
QChart* emptyChart(bool dark) {
    auto* chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->legend()->setLabelColor(labelColor(dark));
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

void styleAxis(QAbstractAxis* axis, bool dark) {
    axis->setLabelsColor(secondaryLabelColor(dark));
    axis->setGridLineColor(tertiaryLabelColor(dark));
    axis->setLinePenColor(tertiaryLabelColor(dark));
}

// Keeps the summary's own order of pieces and only those with at least one hit, so a piece with
// none gets no series and no legend entry.
std::vector<KitPiece> piecesWithHits(const ScoreSummary& summary) {
    std::vector<KitPiece> pieces;
    for (const ScoreSummary::Piece& piece : summary.pieces)
        if (piece.counts.hit > 0)
            pieces.push_back(piece.piece);
    return pieces;
}

} // namespace

QColor pieceColor(KitPiece piece, bool dark) {
    // One hue per family of pieces, brighter on the dark background.
    switch (piece) {
    case KitPiece::bassDrum:
        return systemRed(dark);
    case KitPiece::snare:
    case KitPiece::crossStick:
        return dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
    case KitPiece::hiHat:
    case KitPiece::hiHatPedal:
        return dark ? QColor(48, 209, 88) : QColor(40, 167, 69);
    case KitPiece::rackTom:
    case KitPiece::floorTom:
        return dark ? QColor(255, 159, 10) : QColor(230, 126, 0);
    case KitPiece::ride:
    case KitPiece::rideBell:
    case KitPiece::crash:
        return dark ? QColor(191, 90, 242) : QColor(175, 82, 222);
    }
    // Reached only for a value outside the listed pieces.
    return labelColor(dark);
}

// Rounds to the nearest 10 ms and shifts so that 0 ms lands in the middle bin (5); the two end
// bins collect everything beyond ±50 ms. For example, −23 ms gives round(−2.3) = −2, so bin 3; +15
// ms rounds away from zero to 2, so bin 7; −70 ms gives −2 and is clamped to bin 0.
int binOf(double offsetMs) {
    const int bin = static_cast<int>(std::lround(offsetMs / binMilliseconds)) + binCount / 2;
    return std::clamp(bin, 0, binCount - 1);
}

QChart* offsetsOverTime(const ScoreSummary& summary, bool dark) {
    QChart* chart = emptyChart(dark);
    // The thinning step is taken from all strokes together. For example, 15,000 strokes give
    // 15,000 / 4,000 + 1 = 4, so about every fourth stroke of each piece is plotted; up to 3,999
    // strokes give 1, and all of them are plotted.
    const std::size_t stride = std::max<std::size_t>(1, summary.takeStrokes.size() / mostPointsShown + 1);
    // Lower bounds for the axes: the chart shows at least 0 to 1 s and ±20 ms, even for a take
    // without hits.
    double lastSecond = 1;
    double largestOffset = 20;
    for (KitPiece piece : piecesWithHits(summary)) {
        auto* series = new QScatterSeries(chart);
        series->setName(pieceName(piece));
        series->setMarkerSize(6);
        series->setColor(pieceColor(piece, dark));
        series->setBorderColor(Qt::transparent);
        std::size_t seen = 0;
        for (const ScoreSummary::TakeStroke& stroke : summary.takeStrokes) {
            // The piece test comes first, so `seen` counts only this piece's strokes; each piece
            // keeps its first stroke and every stride-th one after it.
            if (stroke.piece != piece || seen++ % stride != 0)
                continue;
            series->append(stroke.seconds, stroke.offsetMs);
            lastSecond = std::max(lastSecond, stroke.seconds);
            largestOffset = std::max(largestOffset, std::abs(stroke.offsetMs));
        }
        chart->addSeries(series);
    }
    auto* time = new QValueAxis(chart);
    time->setRange(0, std::ceil(lastSecond));
    time->setLabelFormat(QStringLiteral("%d s"));
    auto* offset = new QValueAxis(chart);
    // The offset axis is symmetric and rounded up to whole tens; for example, a largest offset of
    // 37 ms gives ±40 ms.
    const double reach = std::ceil(largestOffset / 10) * 10;
    offset->setRange(-reach, reach);
    offset->setLabelFormat(QStringLiteral("%+d ms"));
    for (QValueAxis* axis : {time, offset})
        styleAxis(axis, dark);
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(offset, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(time);
        series->attachAxis(offset);
    }
    return chart;
}

QChart* offsetHistogram(const ScoreSummary& summary, bool dark) {
    QChart* chart = emptyChart(dark);
    auto* bars = new QBarSeries(chart);
    // Starts at 1 so that the count axis still has a range when every bin is empty.
    int tallest = 1;
    for (KitPiece piece : piecesWithHits(summary)) {
        std::array<int, binCount> counts{};
        for (const ScoreSummary::TakeStroke& stroke : summary.takeStrokes)
            if (stroke.piece == piece)
                ++counts[static_cast<std::size_t>(binOf(stroke.offsetMs))];
        auto* set = new QBarSet(pieceName(piece), bars);
        set->setColor(pieceColor(piece, dark));
        set->setBorderColor(Qt::transparent);
        for (int count : counts) {
            set->append(count);
            tallest = std::max(tallest, count);
        }
        bars->append(set);
    }
    chart->addSeries(bars);
    QStringList labels;
    for (int bin = 0; bin < binCount; ++bin) {
        // Labels are bin centres: bin 0 reads "−50", bin 5 reads "0" and bin 10 reads "+50".
        // Negative numbers carry their own sign, while positive ones get a '+' added.
        const int milliseconds = (bin - binCount / 2) * binMilliseconds;
        labels << (milliseconds == 0 ? QStringLiteral("0") : QStringLiteral("%1%2").arg(milliseconds > 0 ? QStringLiteral("+") : QString()).arg(milliseconds));
    }
    auto* offsets = new QBarCategoryAxis(chart);
    offsets->append(labels);
    auto* count = new QValueAxis(chart);
    count->setRange(0, tallest);
    count->setLabelFormat(QStringLiteral("%d"));
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(offsets), static_cast<QAbstractAxis*>(count)})
        styleAxis(axis, dark);
    chart->addAxis(offsets, Qt::AlignBottom);
    chart->addAxis(count, Qt::AlignLeft);
    bars->attachAxis(offsets);
    bars->attachAxis(count);
    return chart;
}

} // namespace quintavo::TakeCharts
