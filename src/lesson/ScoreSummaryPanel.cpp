/*
 * Builds the score panel as a child frame of the widget it covers, hidden until showSummary fills
 * the labels, two tables and two charts from a ScoreSummary and keeps a copy in `shown`. A filter
 * on the parent's resize events calls followParent, which sets the panel's geometry and chooses
 * between charts beside stacked tables, or tables alone side by side or stacked. "Practise this"
 * and the chart redraws read `shown`, so they act on the last summary displayed.
 */
#include "ScoreSummaryPanel.h"

#include "TakeCharts.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/SystemColors.h"

#include <QEvent>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quintavo {

namespace {

constexpr int margin = 12;
// Below this width the two tables stand one above the other.
constexpr int sideBySideWidth = 640;
// Below this width the take's pictures give way to the tables.
constexpr int chartsWidth = 900;

// Six columns shared by both tables; the piece table later widens to eight for dynamics and
// articulation.
QTableWidget* makeTable(const QString& firstColumn, QWidget* parent) {
    auto* table = new QTableWidget(parent);
    table->setColumnCount(6);
    table->setHorizontalHeaderLabels({firstColumn, QObject::tr("Hit"), QObject::tr("Missed"), QObject::tr("Extra"),
                                      QObject::tr("Mean"), QObject::tr("Spread")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return table;
}

QString millisecondsText(const StrokeCounts& counts, double value) {
    // No hits means no timing, so a dash; otherwise one decimal, e.g. 4.26 gives "4.3 ms".
    return counts.hit > 0 ? QStringLiteral("%1 ms").arg(value, 0, 'f', 1) : QStringLiteral("–");
}

void fillRow(QTableWidget* table, int row, const QString& name, const StrokeCounts& counts) {
    // Cells in header order. Hits read as hit/expected, e.g. "7/8"; the mean carries an explicit
    // "+" only when positive, so 3 gives "+3.0 ms", −2.4 gives "-2.4 ms" and 0 gives "0.0 ms".
    const QStringList cells{name,
                            QStringLiteral("%1/%2").arg(counts.hit).arg(counts.expected),
                            QString::number(counts.missed),
                            QString::number(counts.extra),
                            counts.hit > 0 ? QStringLiteral("%1%2 ms")
                                                 .arg(counts.meanOffsetMs > 0 ? QStringLiteral("+") : QString())
                                                 .arg(counts.meanOffsetMs, 0, 'f', 1)
                                           : QStringLiteral("–"),
                            millisecondsText(counts, counts.spreadMs)};
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, column, item);
    }
}

QTableWidgetItem* rightAligned(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

void fillQualities(QTableWidget* table, int row, const StrokeCounts& counts) {
    // Fills columns 6 and 7, which only the eight-column piece table has: 5 of 8 judged right with
    // 2 too loud and 1 too soft reads "5/8 · 2↑ 1↓", and nothing judged reads as a dash.
    const DynamicsCounts& d = counts.dynamics;
    const ArticulationCounts& a = counts.articulation;
    table->setItem(row, 6,
                   rightAligned(d.expected > 0 ? QStringLiteral("%1/%2 · %3↑ %4↓")
                                                     .arg(d.right)
                                                     .arg(d.expected)
                                                     .arg(d.tooLoud)
                                                     .arg(d.tooSoft)
                                               : QStringLiteral("–")));
    table->setItem(row, 7,
                   rightAligned(a.expected > 0 ? QStringLiteral("%1/%2").arg(a.right).arg(a.expected)
                                               : QStringLiteral("–")));
}

} // namespace

// The two box layouts start without a parent and are added to the panel's layout below, which then
// owns them.
ScoreSummaryPanel::ScoreSummaryPanel(QWidget* over)
    : QFrame(over), title(new QLabel(this)), timing(new QLabel(this)), coaching(new QLabel(this)),
      weakSpots(new QPushButton(tr("Weak spots"), this)), practiseThis(new QPushButton(tr("Practise this"), this)),
      pieces(makeTable(tr("Piece"), this)),
      bars(makeTable(tr("Bar"), this)), tables(new QBoxLayout(QBoxLayout::LeftToRight)),
      offsetsView(new QChartView(this)), histogramView(new QChartView(this)),
      charts(new QBoxLayout(QBoxLayout::TopToBottom)) {
    setObjectName(QStringLiteral("scoreSummaryPanel"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);

    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setToolTip(tr("Close"));
    connect(close, &QToolButton::clicked, this, &QWidget::hide);

    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    title->setFont(titleFont);
    timing->setWordWrap(true);
    coaching->setWordWrap(true);
    coaching->setTextFormat(Qt::PlainText);
    // Widening after makeTable replaces every header, so the list repeats the first six.
    pieces->setColumnCount(8);
    pieces->setHorizontalHeaderLabels({tr("Piece"), tr("Hit"), tr("Missed"), tr("Extra"), tr("Mean"), tr("Spread"),
                                       tr("Dynamics"), tr("Articulation")});
    pieces->horizontalHeaderItem(6)->setToolTip(tr("Right of judged, then too loud / too soft"));
    pieces->horizontalHeaderItem(7)->setToolTip(tr("Right of judged"));

    // Checkable, so the heat map stays on until clicked again; each toggle is forwarded as
    // weakSpotsToggled.
    weakSpots->setCheckable(true);
    weakSpots->setToolTip(tr("Show on the notation where the errors gathered"));
    practiseThis->setToolTip(tr("Loop the pattern at 80 % of the tempo with the weak piece louder"));
    connect(weakSpots, &QPushButton::toggled, this, &ScoreSummaryPanel::weakSpotsToggled);
    connect(practiseThis, &QPushButton::clicked, this, [this] {
        // Reads the last summary shown; with no weakest position nothing is emitted.
        if (const std::optional<ScoreSummary::Position> weakest = shown.weakestPosition())
            emit practiseThisRequested(*weakest);
    });
    auto* coachingButtons = new QHBoxLayout;
    coachingButtons->addWidget(weakSpots);
    coachingButtons->addWidget(practiseThis);
    coachingButtons->addStretch(1);

    auto* header = new QHBoxLayout;
    header->addWidget(title, 1);
    header->addWidget(close, 0, Qt::AlignTop);
    tables->addWidget(pieces, 3);
    tables->addWidget(bars, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addLayout(header);
    layout->addWidget(timing);
    layout->addWidget(coaching);
    layout->addLayout(coachingButtons);
    for (QChartView* view : {offsetsView, histogramView}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumHeight(120);
        view->setFocusPolicy(Qt::NoFocus);
        charts->addWidget(view, 1);
    }
    auto* body = new QHBoxLayout;
    // Tables take three parts of the width to the charts' two while the charts are visible.
    body->addLayout(tables, 3);
    body->addLayout(charts, 2);
    layout->addLayout(body, 1);

    // Only the parent's resizes need watching for followParent to keep the panel covering it; the
    // panel stays hidden until a summary arrives.
    over->installEventFilter(this);
    connect(&Appearance::shared(), &Appearance::changed, this, &ScoreSummaryPanel::applyLook);
    applyLook();
    hide();
}

void ScoreSummaryPanel::showSummary(const ScoreSummary& summary) {
    const StrokeCounts& total = summary.total;
    title->setText(tr("%1 of %2 strokes hit").arg(total.hit).arg(total.expected));
    QStringList facts;
    facts << tr("%1 missed, %2 extra, %3 within ±15 ms.").arg(total.missed).arg(total.extra).arg(total.onTime);
    // Mean and spread mean nothing without a hit, so that sentence is left out.
    if (total.hit > 0)
        facts << tr("Mean offset %1, spread %2 ms.")
                     .arg(offsetText(total.meanOffsetMs))
                     .arg(total.spreadMs, 0, 'f', 1);
    timing->setText(facts.join(QLatin1Char(' ')));
    QStringList words;
    for (const QString& line : summary.headlines())
        words << QStringLiteral("• ") + line;
    words += summary.notJudged;
    coaching->setText(words.join(QLatin1Char('\n')));
    // With no headlines and nothing unjudged the label is hidden rather than left as an empty gap.
    coaching->setVisible(!words.isEmpty());

    pieces->setRowCount(static_cast<int>(summary.pieces.size()));
    for (int row = 0; row < pieces->rowCount(); ++row) {
        const ScoreSummary::Piece& piece = summary.pieces[static_cast<std::size_t>(row)];
        fillRow(pieces, row, pieceName(piece.piece), piece.counts);
        fillQualities(pieces, row, piece.counts);
    }
    // Stored before showCharts, which draws from `shown`, and before the buttons that act on it.
    shown = summary;
    const bool hasWeakSpot = summary.weakestPosition().has_value();
    // Each new summary starts with the heat map off; unchecking a checked button emits
    // weakSpotsToggled(false).
    weakSpots->setChecked(false);
    weakSpots->setVisible(hasWeakSpot);
    practiseThis->setVisible(hasWeakSpot);
    showCharts();
    bars->setRowCount(static_cast<int>(summary.bars.size()));
    for (int row = 0; row < bars->rowCount(); ++row) {
        const ScoreSummary::Bar& bar = summary.bars[static_cast<std::size_t>(row)];
        fillRow(bars, row, QString::number(bar.number), bar.counts);
    }
    // Geometry and table direction are set before showing, so the panel appears at its final size;
    // raise puts it above its siblings.
    followParent();
    show();
    raise();
}

void ScoreSummaryPanel::addTimingNote(const QString& note) {
    // Appends to what showSummary wrote; the next showSummary replaces the text, so notes belong
    // after it.
    timing->setText(timing->text() + QLatin1Char('\n') + note);
}

QString ScoreSummaryPanel::headline() const {
    return title->text() + QLatin1Char('\n') + timing->text();
}

QString ScoreSummaryPanel::coachingText() const {
    return coaching->text();
}

bool ScoreSummaryPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only the parent's resizes matter; the event is passed on, never swallowed.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        followParent();
    return QFrame::eventFilter(watched, event);
}

void ScoreSummaryPanel::showCharts() {
    const bool dark = Appearance::shared().isDark();
    // Both charts are rebuilt from `shown` in the current dark or light look.
    for (auto [view, chart] : {std::pair{offsetsView, TakeCharts::offsetsOverTime(shown, dark)},
                               std::pair{histogramView, TakeCharts::offsetHistogram(shown, dark)}}) {
        // The view releases rather than deletes the chart it replaces, so the old one is deleted
        // here, after the swap, and the view never holds a freed chart.
        QChart* old = view->chart();
        view->setChart(chart);
        delete old;
        view->setBackgroundBrush(Qt::NoBrush);
        view->setStyleSheet(QStringLiteral("background: transparent;"));
    }
}

void ScoreSummaryPanel::followParent() {
    // A parent 1000 wide gives an area 976 wide: charts shown, tables stacked beside them. At 800
    // (area 776) the charts hide and the tables sit side by side; at 600 (area 576, under 640)
    // they stack.
    const QRect area = parentWidget()->rect().adjusted(margin, margin, -margin, -margin);
    // In a small window the tables come first; the pictures need room to say anything.
    const bool withCharts = area.width() >= chartsWidth;
    tables->setDirection(withCharts || area.width() < sideBySideWidth ? QBoxLayout::TopToBottom
                                                                      : QBoxLayout::LeftToRight);
    for (QChartView* view : {offsetsView, histogramView})
        view->setVisible(withCharts);
    setGeometry(area);
}

void ScoreSummaryPanel::applyLook() {
    timing->setStyleSheet(QStringLiteral("color: %1").arg(secondaryLabelColor().name()));
    // Charts are rebuilt only while shown; a hidden panel gets fresh charts from its next
    // showSummary.
    if (!isHidden())
        showCharts();
}

} // namespace quintavo
