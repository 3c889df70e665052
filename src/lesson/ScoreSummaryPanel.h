#pragma once

#include "input/ScoreSummary.h"

#include <QFrame>

class QBoxLayout;
class QLabel;
class QTableWidget;

namespace quintavo {

// The judgement after a scored playback, laid over the kit: what was hit,
// missed and extra, the mean offset and its spread, per piece and per bar.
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
    const QTableWidget* pieceTable() const { return pieces; }
    const QTableWidget* barTable() const { return bars; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLook();
    void followParent();

    QLabel* title;
    QLabel* timing;
    QTableWidget* pieces;
    QTableWidget* bars;
    QBoxLayout* tables;
};

} // namespace quintavo
