#pragma once

#include "input/ScoreSummary.h"

#include <QFrame>

class QBoxLayout;
class QChartView;
class QLabel;
class QPushButton;
class QTableWidget;

namespace quintavo {

// The judgement after a scored playback, laid over the kit: what was hit,
// missed and extra, the mean offset and its spread, dynamics and
// articulation, per piece and per bar, what went wrong most in words, and
// the picture of the take (offsets over time, their spread per piece).
// It is a panel inside the lesson screen, not a window, so the play button
// and its key stay in reach; the next play or its close button hides it.
class ScoreSummaryPanel : public QFrame {
    Q_OBJECT

public:
    // Covers `over` and follows its size.
    explicit ScoreSummaryPanel(QWidget* over);

    void showSummary(const ScoreSummary& summary);
    // One more line under the timing (the drift in bars without a click).
    void addTimingNote(const QString& note);

    // For tests and screenshots: the headline and the tables.
    QString headline() const;
    // What went wrong in words, and what could not be judged.
    QString coachingText() const;
    const QTableWidget* pieceTable() const { return pieces; }
    const QTableWidget* barTable() const { return bars; }
    const QChartView* offsetsChart() const { return offsetsView; }
    const QChartView* histogramChart() const { return histogramView; }

    const ScoreSummary& summary() const { return shown; }
    QPushButton* weakSpotsButton() const { return weakSpots; }
    QPushButton* practiseThisButton() const { return practiseThis; }

signals:
    // The heat map over the notation, asked for or put away.
    void weakSpotsToggled(bool shown);
    // "Practise this": loop the weakest position slower.
    void practiseThisRequested(const quintavo::ScoreSummary::Position& weakest);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLook();
    void followParent();
    void showCharts();

    QLabel* title;
    QLabel* timing;
    QLabel* coaching;
    QPushButton* weakSpots;
    QPushButton* practiseThis;
    QTableWidget* pieces;
    QTableWidget* bars;
    QBoxLayout* tables;
    QChartView* offsetsView;
    QChartView* histogramView;
    QBoxLayout* charts;
    ScoreSummary shown;
};

} // namespace quintavo
