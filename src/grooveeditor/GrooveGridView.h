#pragma once

#include "GrooveGridEditing.h"

#include <QWidget>

namespace quintavo {

// The editor's grid: a voice name column, a count header, one row per voice
// and the sticking row, one column per step. A custom widget rather than a
// table view: every cell is the same small square, a click or a paint
// stroke changes a few of them, and each change repaints just those cells
// (update(rect) on an opaque widget); a table's per-cell delegates and
// editors would add nothing a step grid needs.
class GrooveGridView : public QWidget {
    Q_OBJECT

public:
    explicit GrooveGridView(Groove& groove, QWidget* parent = nullptr);

    GrooveGridEditing& editing() { return grid; }
    // The groove's shape changed (grid, bars, metre) or it was replaced.
    void reshaped();

    QRect cellRect(GridCell cell) const;
    std::optional<GridCell> cellAt(QPoint point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int cellWidth = 24;
    static constexpr int cellHeight = 22;

signals:
    // The groove changed under the pointer or the keys.
    void edited();
    // Space: play or stop, as in every player.
    void playRequested();
    // The cursor moved: a scroll area keeps it in sight.
    void cursorMoved(const QRect& cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void changed(const QList<GridCell>& cells);
    void moveCursor(GridCell from);
    int headerWidth() const { return nameColumnWidth; }
    void measureNames();
    int headerHeight() const { return cellHeight + 4; }
    QString countLabel(int step) const;

    Groove& groove;
    GrooveGridEditing grid;
    // The voice names' column, measured once per font: every cell's place depends on it.
    int nameColumnWidth = 0;
};

} // namespace quintavo
