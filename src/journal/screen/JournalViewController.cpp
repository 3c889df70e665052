/*
 * Builds and refreshes the practice journal screen from a JournalRecorder. The constructor sets up
 * the generated form, two chart views, the top-patterns table and the signal wiring, then calls
 * reload. reload either shows the unavailable reason alone or fills in every figure: the streak,
 * the week and eight-week totals, the session count, the minutes chart, the table and the pattern
 * chooser. It then calls showTempoChart. The chooser's current item alone decides the tempo plot;
 * clicks in the table only move the chooser. reload runs again on each appearance change and each
 * journalChanged, and setCalendar pins today and the zone.
 */
#include "JournalViewController.h"

#include "JournalCharts.h"
#include "JournalRecorder.h"
#include "TopPatternsModel.h"
#include "journal/JournalCsv.h"
#include "journal/JournalText.h"
#include "platform/widgets/AlertScreen.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/Hud.h"
#include "platform/widgets/Localization.h"
#include "platform/widgets/SymbolImages.h"
#include "platform/widgets/SystemColors.h"
#include "ui_JournalViewController.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>
#include <numeric>

namespace quintavo {

namespace {

// Fills a placeholder area from the form with a chart view that has no margins. The area becomes
// parent of both the layout and the view.
QChartView* embedChartView(QWidget* area) {
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QChartView(area);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    layout->addWidget(view);
    return view;
}

// Red text on a translucent red fill, matching the settings row. Destructive buttons are drawn at
// weight 600, and a disabled button shows its text in the tertiary colour.
void styleButton(QPushButton* button, bool destructive, bool dark) {
    const QColor red = systemRed(dark);
    QColor fill = red;
    fill.setAlpha(dark ? 60 : 30);
    button->setStyleSheet(QStringLiteral("QPushButton { border-radius: 6px; padding: 8px 16px; color: %1;"
                                         " background: %2; border: none; font-weight: %3; }"
                                         "QPushButton:focus { border: 2px solid %1; }"
                                         "QPushButton:disabled { color: %4; }")
                              .arg(red.name(), fill.name(QColor::HexArgb),
                                   destructive ? QStringLiteral("600") : QStringLiteral("normal"),
                                   tertiaryLabelColor(dark).name()));
}

} // namespace

JournalViewController::JournalViewController(JournalRecorder& recorder, QWidget* parent)
    : Screen(parent), ui(std::make_unique<Ui::JournalViewController>()), recorder(recorder) {
    // setupUi must run first, since it creates every ui member used below.
    ui->setupUi(this);
    setObjectName(QStringLiteral("JournalViewController"));
    setTitle(tr("Practice Journal"));
    setPreferredContentSize({960, 680});
    auto* close = new QAction(SymbolImages::icon(QStringLiteral("xmark")), tr("Close"), this);
    close->setObjectName(QStringLiteral("done"));
    connect(close, &QAction::triggered, this, &JournalViewController::done);
    setRightItems({close});

    // Without a journal, its reason is all the screen shows, from the top.
    ui->unavailableLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui->unavailableLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    QFont reasonFont = ui->unavailableLabel->font();
    reasonFont.setPointSizeF(reasonFont.pointSizeF() * 1.15);
    ui->unavailableLabel->setFont(reasonFont);
    // The chart views must exist before applyAppearance and reload at the end, which both use
    // them.
    dailyView = embedChartView(ui->dailyChartArea);
    tempoView = embedChartView(ui->tempoChartArea);
    topPatternsModel = new TopPatternsModel(this);
    ui->topPatternsView->setModel(topPatternsModel);
    ui->topPatternsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->topPatternsView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->topPatternsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->topPatternsView->setShowGrid(false);
    ui->topPatternsView->setFrameShape(QFrame::NoFrame);
    ui->topPatternsView->verticalHeader()->hide();
    // The pattern column takes the spare width; the time and session columns only fit their text.
    ui->topPatternsView->horizontalHeader()->setSectionResizeMode(TopPatternsModel::pattern,
                                                                  QHeaderView::Stretch);
    ui->topPatternsView->horizontalHeader()->setSectionResizeMode(TopPatternsModel::time,
                                                                  QHeaderView::ResizeToContents);
    ui->topPatternsView->horizontalHeader()->setSectionResizeMode(TopPatternsModel::sessions,
                                                                  QHeaderView::ResizeToContents);
    ui->topPatternsView->setMinimumWidth(320);
    // Choosing a row of the list shows that pattern's tempo.
    connect(ui->topPatternsView, &QTableView::activated, this,
            [this](const QModelIndex& index) { selectPattern(index.data(Qt::UserRole).toString()); });
    // Both activation and a single click call selectPattern, so the keyboard and the mouse each
    // switch the plot. Choosing the pattern already shown leaves the chooser index as it is and
    // redraws nothing.
    connect(ui->topPatternsView, &QTableView::clicked, this,
            [this](const QModelIndex& index) { selectPattern(index.data(Qt::UserRole).toString()); });
    // Any change of the chooser, by the user or through selectPattern, redraws the tempo plot.
    // reload blocks this signal while it rebuilds the list.
    connect(ui->patternChooser, &QComboBox::currentIndexChanged, this, [this] { showTempoChart(); });
    connect(ui->exportButton, &QPushButton::clicked, this, &JournalViewController::exportCsvButton);
    connect(ui->deleteButton, &QPushButton::clicked, this, &JournalViewController::deleteJournalButton);

    QFont valueFont = ui->streakValue->font();
    valueFont.setPointSizeF(valueFont.pointSizeF() * 2.2);
    valueFont.setBold(true);
    for (QLabel* value : {ui->streakValue, ui->weekValue, ui->weeksValue, ui->sessionsValue})
        value->setFont(valueFont);
    QFont headingFont = ui->dailyTitle->font();
    headingFont.setBold(true);
    for (QLabel* heading : {ui->dailyTitle, ui->topPatternsTitle, ui->tempoTitle})
        heading->setFont(headingFont);

    // Restyles first, then reloads, so the new charts are built with the updated dark flag.
    connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        applyAppearance();
        reload();
    });
    // Each session kept by the recorder, and each deletion, refreshes every figure.
    connect(&recorder, &JournalRecorder::journalChanged, this, &JournalViewController::reload);
    dark = Appearance::shared().isDark();
    applyAppearance();
    reload();
}

JournalViewController::~JournalViewController() = default;

void JournalViewController::present(Screen* from, JournalRecorder& recorder) {
    // A new screen each time, which fills itself through its own reload in the constructor.
    from->presentSheet(new JournalViewController(recorder));
}

void JournalViewController::setCalendar(QDate day, const QTimeZone& timeZone) {
    // Pinning the day also reloads at once, so the figures follow the new calendar straight away.
    fixedToday = day;
    zone = timeZone;
    reload();
}

QDate JournalViewController::today() const {
    // Without a pinned day, today is the current moment's date in zone. Near midnight this can
    // differ from the machine's local date.
    return fixedToday ? *fixedToday : QDateTime::currentDateTime().toTimeZone(zone).date();
}

void JournalViewController::applyAppearance() {
    // dark is cached here for the chart builders that reload and showTempoChart call.
    dark = Appearance::shared().isDark();
    styleButton(ui->exportButton, false, dark);
    styleButton(ui->deleteButton, true, dark);
    const QString secondary = secondaryLabelColor(dark).name();
    for (QLabel* caption :
         {ui->streakCaption, ui->weekCaption, ui->weeksCaption, ui->sessionsCaption, ui->emptyLabel})
        caption->setStyleSheet(QStringLiteral("color: %1;").arg(secondary));
    ui->streakValue->setStyleSheet(QStringLiteral("color: %1;").arg(systemRed(dark).name()));
    ui->unavailableLabel->setStyleSheet(QStringLiteral("color: %1;").arg(labelColor(dark).name()));
    // The plots are drawn straight onto the screen's own background.
    for (QChartView* view : {dailyView, tempoView}) {
        view->setBackgroundBrush(Qt::NoBrush);
        view->setStyleSheet(QStringLiteral("background: transparent;"));
    }
}

void JournalViewController::reload() {
    // This opens the journal through the recorder if nothing opened it earlier.
    PracticeJournal& journal = recorder.journal();
    const bool available = journal.isAvailable();
    ui->unavailableLabel->setVisible(!available);
    ui->content->setVisible(available);
    // With no journal there is nothing to export or delete, so both buttons are hidden as well as
    // disabled.
    for (QPushButton* button : {ui->exportButton, ui->deleteButton}) {
        button->setEnabled(available);
        button->setVisible(available);
    }
    if (!available) {
        ui->unavailableLabel->setText(
            tr("The practice journal is unavailable: %1.\n\nQuintavo keeps running without it and does not "
               "record practice; the file %2 is left as it is.")
                .arg(journal.unavailableReason(), QDir::toNativeSeparators(journal.path())));
        return;
    }

    // Only the plotted weeks are read entry by entry; totals per pattern are
    // summed by the database, so a long journal opens as fast as a short one.
    const QDate lastDay = today();
    // The cut-off is midnight in zone of the day 55 days before today, so the read covers
    // plottedDays, 56 days including today.
    const QList<JournalEntry> entries =
        journal.entriesEndingAfter(startOfDay(lastDay.addDays(1 - plottedDays), zone));
    const QList<DayMinutes> days = minutesPerDay(entries, lastDay, plottedDays, zone);
    const auto minutesOf = [](auto first, auto last) {
        return std::accumulate(first, last, 0.0,
                               [](double sum, const DayMinutes& day) { return sum + day.minutes; });
    };
    // lastWeek sums the last seven elements of days and lastWeeks sums all of them. Both are in
    // minutes and are turned into milliseconds for practiceTimeText: 90.5 minutes gives 5,430,000
    // ms.
    const double lastWeek = minutesOf(days.end() - 7, days.end());
    const double lastWeeks = minutesOf(days.begin(), days.end());
    int streak = currentStreak(entries, lastDay, zone);
    // A streak as long as the plotted weeks may reach further back.
    if (streak >= plottedDays - 1)
        streak = currentStreak(journal.entries(), lastDay, zone);
    // The count and the pattern totals come from the journal itself, so they cover all time, not
    // just the plotted weeks.
    const qint64 sessionCount = journal.entryCount();
    const QList<PatternTime> patterns = journal.patternTotals();
    ui->streakValue->setText(QString::number(streak));
    // The singular caption is only for exactly one day; zero takes the plural.
    ui->streakCaption->setText(streak == 1 ? tr("day in a row") : tr("days in a row"));
    ui->weekValue->setText(practiceTimeText(static_cast<qint64>(lastWeek * 60'000.0)));
    ui->weeksValue->setText(practiceTimeText(static_cast<qint64>(lastWeeks * 60'000.0)));
    ui->sessionsValue->setText(QString::number(sessionCount));
    ui->emptyLabel->setVisible(sessionCount == 0);
    ui->dailyTitle->setText(tr("Minutes per day, last 8 weeks"));
    replaceChart(dailyView, JournalCharts::dailyMinutes(days, dark));

    // The table lists the first five patterns in the order the journal returns them, while the
    // chooser below offers all of them.
    topPatternsModel->setPatterns(patterns.mid(0, listedPatterns));
    // The current choice is read before the chooser is cleared, so the same pattern stays chosen
    // across a reload while it is still in the journal.
    const QString chosen = selectedPattern();
    {
        // Blocking signals stops the clear and each add from redrawing the tempo plot;
        // showTempoChart then runs once after the block.
        const QSignalBlocker quiet(ui->patternChooser);
        ui->patternChooser->clear();
        for (const PatternTime& pattern : patterns)
            ui->patternChooser->addItem(patternTitle(pattern.patternIdentifier), pattern.patternIdentifier);
        const int again = ui->patternChooser->findData(chosen);
        // A pattern that is gone falls back to the first. With no patterns the chooser stays
        // empty, selectedPattern returns an empty string, and the plot gets no points.
        ui->patternChooser->setCurrentIndex(again >= 0 ? again : 0);
    }
    showTempoChart();
}

void JournalViewController::selectPattern(const QString& patternIdentifier) {
    // An identifier that is not in the chooser is ignored, and the chosen pattern stays as it was.
    const int index = ui->patternChooser->findData(patternIdentifier);
    if (index >= 0)
        ui->patternChooser->setCurrentIndex(index);
}

QString JournalViewController::selectedPattern() const {
    return ui->patternChooser->currentData().toString();
}

void JournalViewController::showTempoChart() {
    const QString pattern = selectedPattern();
    // With no chosen pattern, no journal query is made and the chart is still replaced, this time
    // by one built from no points.
    const QList<TempoPoint> points =
        pattern.isEmpty() ? QList<TempoPoint>{}
                          : tempoSeries(recorder.journal().entriesForPattern(pattern), pattern);
    replaceChart(tempoView, JournalCharts::tempoOverTime(points, dark));
}

void JournalViewController::replaceChart(QChartView* view, QChart* chart) {
    // The view does not delete the chart it is given a new one for.
    QChart* previous = view->chart();
    view->setChart(chart);
    // The old chart is freed only after the swap, so the view never holds a deleted chart.
    delete previous;
}

bool JournalViewController::exportCsv(const QString& path) {
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed export
    // leaves any existing file as it was.
    QSaveFile file(path);
    // The whole journal is exported, not only the plotted weeks, with its times in zone.
    const QByteArray csv = journalCsv(recorder.journal().entries(), zone);
    // A short write counts as a failure, just like an open or commit error.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        Hud::show(this, tr("Couldn't write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()),
                  HudAnimation::failure);
        return false;
    }
    Hud::show(this, tr("Exported"), HudAnimation::success);
    return true;
}

void JournalViewController::exportCsvButton() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Suggests practice-journal-YYYY-MM-DD.csv in the documents folder, dated by today().
    const QString suggested =
        QDir(folder).filePath(QStringLiteral("practice-journal-%1.csv").arg(today().toString(Qt::ISODate)));
    const QString path = QFileDialog::getSaveFileName(this, tr("Export CSV"), suggested,
                                                      tr("CSV files (*.csv);;All files (*)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        exportCsv(path);
}

void JournalViewController::deleteJournalButton() {
    // The count is read when the alert opens and only shapes its wording.
    const qint64 count = recorder.journal().entryCount();
    auto* alert =
        new AlertScreen(localized("Warning"),
                        (count == 1 ? tr("Delete the one practice session from the journal?")
                                    : tr("Delete all %1 practice sessions from the journal?").arg(count)) +
                            QLatin1Char('\n') + tr("This cannot be undone."));
    alert->addAction({localized("Cancel"), AlertActionStyle::cancel, {}});
    // Cancel has no handler. The delete's result shows as a HUD on this screen, and a success also
    // reloads the figures through journalChanged.
    alert->addAction({tr("Delete"), AlertActionStyle::destructive, [this] {
                          if (recorder.deleteAllEntries())
                              Hud::show(this, localized("Done"), HudAnimation::success);
                          else
                              Hud::show(this, tr("The journal could not be deleted"), HudAnimation::failure);
                      }});
    presentAlert(alert);
}

void JournalViewController::done() {
    dismiss(true);
}

QString JournalViewController::streakText() const {
    // Joins the number and the caption as shown, for example "3 days in a row".
    return ui->streakValue->text() + QLatin1Char(' ') + ui->streakCaption->text();
}

QString JournalViewController::unavailableText() const {
    // isVisibleTo checks visibility relative to this screen, so the answer holds even before the
    // screen itself is shown.
    return ui->unavailableLabel->isVisibleTo(this) ? ui->unavailableLabel->text() : QString();
}

bool JournalViewController::showsFigures() const {
    return ui->content->isVisibleTo(this);
}

QChart* JournalViewController::dailyChart() const {
    return dailyView->chart();
}

QChart* JournalViewController::tempoChart() const {
    return tempoView->chart();
}

QTableView* JournalViewController::topPatternsView() const {
    return ui->topPatternsView;
}

QComboBox* JournalViewController::patternChooser() const {
    return ui->patternChooser;
}

} // namespace quintavo
