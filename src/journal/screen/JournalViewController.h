#pragma once

#include "platform/widgets/Screen.h"

#include <QDate>
#include <QTimeZone>
#include <memory>
#include <optional>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QTableView;

namespace Ui {
class JournalViewController;
}

namespace quintavo {

class JournalRecorder;
class TopPatternsModel;

// The practice journal: minutes per day over the last eight weeks as bars,
// the current streak, the most practised patterns, and a chosen pattern's
// tempo (and strokes hit, when scored) over time; the journal as CSV and
// deleting it after a confirmation. An unavailable journal shows why in
// place of the figures. Follows light and dark. Main thread only.
class JournalViewController : public Screen {
    Q_OBJECT

public:
    static constexpr int plottedDays = 56;
    static constexpr int listedPatterns = 5;

    explicit JournalViewController(JournalRecorder& recorder, QWidget* parent = nullptr);
    ~JournalViewController() override;

    // Presents the journal over the screen, as a sheet.
    static void present(Screen* from, JournalRecorder& recorder);

    // The day the figures end with, and the zone of the days: today and the
    // user's own unless a test sets them.
    void setCalendar(QDate today, const QTimeZone& zone);
    void reload();

    void selectPattern(const QString& patternIdentifier);
    QString selectedPattern() const;

    // Writes the journal as CSV; a failure shows in a HUD and returns false.
    bool exportCsv(const QString& path);
    // The buttons: ask for a file, ask for a confirmation.
    void exportCsvButton();
    void deleteJournalButton();
    void done();

    // What the screen shows, for tests.
    QString streakText() const;
    QString unavailableText() const;
    bool showsFigures() const;
    QChart* dailyChart() const;
    QChart* tempoChart() const;
    QTableView* topPatternsView() const;
    QComboBox* patternChooser() const;

private:
    void applyAppearance();
    void showTempoChart();
    void replaceChart(QChartView* view, QChart* chart);
    QDate today() const;

    std::unique_ptr<Ui::JournalViewController> ui;
    JournalRecorder& recorder;
    TopPatternsModel* topPatternsModel = nullptr;
    QChartView* dailyView = nullptr;
    QChartView* tempoView = nullptr;
    std::optional<QDate> fixedToday;
    QTimeZone zone = QTimeZone::systemTimeZone();
    bool dark = false;
};

} // namespace quintavo
