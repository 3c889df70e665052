#include "JournalCharts.h"

#include "journal/JournalText.h"
#include "platform/widgets/SystemColors.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace quintavo {

namespace JournalCharts {

namespace {

// The theme sets fonts and grid; the colours are the program's own, so the
// plots sit on the screen's background rather than in a box of their own.
void style(QChart* chart, bool dark) {
    chart->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setLabelColor(labelColor(dark));
    chart->setAnimationOptions(QChart::NoAnimation);
}

void styleAxis(QAbstractAxis* axis, bool dark) {
    axis->setLabelsColor(secondaryLabelColor(dark));
    axis->setTitleBrush(secondaryLabelColor(dark));
    QColor grid = secondaryLabelColor(dark);
    grid.setAlpha(40);
    axis->setGridLineColor(grid);
    axis->setLinePenColor(grid);
}

// Ticks at round numbers: a step of 5, 10, 15, 30 or 60 giving at most
// five intervals, and the scale ending on a tick.
void roundTicks(QValueAxis* axis, double low, double high) {
    double step = 60;
    for (double candidate : {5.0, 10.0, 15.0, 30.0, 60.0})
        if ((high - low) / candidate <= 5.0) {
            step = candidate;
            break;
        }
    const double first = std::floor(low / step) * step;
    const double last = std::max(first + step, std::ceil(high / step) * step);
    axis->setRange(first, last);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(first);
    axis->setTickInterval(step);
}

// The days of the sessions, each day's label once at its midnight: a time
// axis with evenly spaced ticks would repeat a day's date when the span is
// only a few days long. Every day is labelled up to a week; beyond, every
// n-th day so that at most seven labels stand side by side.
QCategoryAxis* dayAxis(const QList<TempoPoint>& points) {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    QDate first = QDate::currentDate();
    QDate last = first;
    if (!points.isEmpty()) {
        first = points.first().at.toLocalTime().date();
        last = points.last().at.toLocalTime().date();
    }
    // A single day still gets a readable span around it.
    first = first.addDays(-1);
    last = last.addDays(1);
    const qint64 days = first.daysTo(last);
    const qint64 step = std::max<qint64>(1, (days + 6) / 7);
    const auto midnight = [](QDate day) { return static_cast<qreal>(day.startOfDay().toMSecsSinceEpoch()); };
    axis->setStartValue(midnight(first));
    // Past most of a year a day and month could come round again.
    const QString format = days > 300 ? QStringLiteral("d MMM yyyy") : QStringLiteral("d MMM");
    for (qint64 day = 0; day <= days; day += step) {
        const QDate date = first.addDays(day);
        axis->append(QLocale().toString(date, format), midnight(date));
    }
    axis->setRange(midnight(first), midnight(last));
    return axis;
}

} // namespace

QChart* dailyMinutes(const QList<DayMinutes>& days, bool dark) {
    auto* chart = new QChart;
    style(chart, dark);
    chart->legend()->hide();

    auto* minutes = new QBarSet(QStringLiteral("Minutes"));
    double most = 0.0;
    for (const DayMinutes& day : days) {
        *minutes << day.minutes;
        most = std::max(most, day.minutes);
    }
    minutes->setColor(systemRed(dark));
    minutes->setBorderColor(Qt::transparent);
    // Pointing at a bar tells its day and time.
    QObject::connect(minutes, &QBarSet::hovered, minutes, [days](bool entered, int index) {
        if (!entered || index < 0 || index >= days.size()) {
            QToolTip::hideText();
            return;
        }
        const DayMinutes& day = days.at(index);
        QToolTip::showText(QCursor::pos(), QStringLiteral("%1: %2").arg(
                                               QLocale().toString(day.day, QStringLiteral("ddd d MMM")),
                                               practiceTimeText(std::llround(day.minutes * 60'000.0))));
    });
    auto* series = new QBarSeries;
    series->setBarWidth(0.7);
    series->append(minutes);
    chart->addSeries(series);

    // Bars stand at 0 … n-1; each week gets its Monday's date under it.
    auto* weeks = new QCategoryAxis;
    weeks->setRange(-0.5, static_cast<double>(days.size()) - 0.5);
    weeks->setStartValue(-0.5);
    for (qsizetype index = 0; index < days.size(); ++index) {
        const QDate day = days.at(index).day;
        const bool weekEnds = day.dayOfWeek() == Qt::Sunday || index + 1 == days.size();
        if (weekEnds) {
            const QDate monday = day.addDays(1 - day.dayOfWeek());
            weeks->append(QLocale().toString(monday, QStringLiteral("d MMM")),
                          static_cast<double>(index) + 0.5);
        }
    }
    weeks->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    weeks->setGridLineVisible(false);
    styleAxis(weeks, dark);
    chart->addAxis(weeks, Qt::AlignBottom);
    series->attachAxis(weeks);

    auto* scale = new QValueAxis;
    roundTicks(scale, 0.0, most);
    scale->setLabelFormat(QStringLiteral("%d"));
    scale->setTitleText(QObject::tr("min"));
    styleAxis(scale, dark);
    chart->addAxis(scale, Qt::AlignLeft);
    series->attachAxis(scale);
    return chart;
}

QChart* tempoOverTime(const QList<TempoPoint>& points, bool dark) {
    auto* chart = new QChart;
    style(chart, dark);

    const QColor red = systemRed(dark);
    auto* tempo = new QLineSeries;
    tempo->setName(QObject::tr("Tempo (BPM)"));
    auto* tempoDots = new QScatterSeries;
    tempoDots->setMarkerSize(7);
    auto* accuracy = new QLineSeries;
    accuracy->setName(QObject::tr("Strokes hit (%)"));
    qint64 slowest = points.isEmpty() ? 60 : points.first().tempo;
    qint64 fastest = slowest;
    bool scored = false;
    for (const TempoPoint& point : points) {
        const qreal at = static_cast<qreal>(point.at.toMSecsSinceEpoch());
        tempo->append(at, static_cast<qreal>(point.tempo));
        tempoDots->append(at, static_cast<qreal>(point.tempo));
        slowest = std::min(slowest, point.tempo);
        fastest = std::max(fastest, point.tempo);
        if (point.accuracy) {
            accuracy->append(at, *point.accuracy * 100.0);
            scored = true;
        }
    }
    tempo->setPen(QPen(red, 2.5));
    tempoDots->setColor(red);
    tempoDots->setBorderColor(red);
    chart->addSeries(tempo);
    chart->addSeries(tempoDots);

    QCategoryAxis* time = dayAxis(points);
    styleAxis(time, dark);
    chart->addAxis(time, Qt::AlignBottom);
    tempo->attachAxis(time);
    tempoDots->attachAxis(time);

    auto* bpm = new QValueAxis;
    roundTicks(bpm, static_cast<double>(std::max<qint64>(0, slowest - 5)), static_cast<double>(fastest + 5));
    bpm->setLabelFormat(QStringLiteral("%d"));
    bpm->setTitleText(QObject::tr("BPM"));
    styleAxis(bpm, dark);
    chart->addAxis(bpm, Qt::AlignLeft);
    tempo->attachAxis(bpm);
    tempoDots->attachAxis(bpm);

    if (scored) {
        accuracy->setPen(QPen(secondaryLabelColor(dark), 2, Qt::DashLine));
        chart->addSeries(accuracy);
        auto* percent = new QValueAxis;
        percent->setRange(0, 100);
        // As many ticks as the tempo scale, so both share the grid lines.
        percent->setTickCount(static_cast<int>(std::lround((bpm->max() - bpm->min()) / bpm->tickInterval())) +
                              1);
        percent->setLabelFormat(QStringLiteral("%d%%"));
        percent->setTitleText(QObject::tr("hit"));
        styleAxis(percent, dark);
        percent->setGridLineVisible(false);
        chart->addAxis(percent, Qt::AlignRight);
        accuracy->attachAxis(time);
        accuracy->attachAxis(percent);
    } else {
        delete accuracy;
    }
    // The dots repeat the line; only the line and the accuracy are named.
    const QList<QLegendMarker*> dotMarkers = chart->legend()->markers(tempoDots);
    for (QLegendMarker* marker : dotMarkers)
        marker->setVisible(false);
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setVisible(scored);
    return chart;
}

} // namespace JournalCharts

} // namespace quintavo
