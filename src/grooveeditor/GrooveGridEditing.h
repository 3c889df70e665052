#pragma once

#include "grooves/Groove.h"

#include <QList>
#include <QString>

#include <optional>

namespace quintavo {

// A cell of the editor's grid: a voice row (or the sticking row below them)
// at a step.
struct GridCell {
    int row = 0;
    int step = 0;
    bool operator==(const GridCell&) const = default;
};

// What the grid does with the mouse and the keyboard, apart from drawing, so
// that tests drive it directly. Rows are the voices the lesson format knows,
// in grooveVoices() order, then one sticking row. A click cycles a step
// ghost → normal → accent → off; dragging paints the value of the first
// cell along the row; the keyboard moves a cursor and types strokes.
class GrooveGridEditing {
public:
    explicit GrooveGridEditing(Groove& groove) : groove(groove) {}

    int voiceCount() const;
    int rowCount() const { return voiceCount() + 1; }
    int stickingRow() const { return voiceCount(); }
    int stepCount() const { return groove.stepCount(); }
    QString voiceCode(int row) const;

    const GridCell& cursor() const { return cursorCell; }
    void setCursor(GridCell cell);

    // What a cell shows.
    GrooveStep stepAt(GridCell cell) const;
    std::optional<Hand> handAt(int step) const;

    // Mouse: a press cycles the cell and starts a paint stroke; moving over
    // other cells of the same row gives them the pressed cell's new value.
    // Each returns the cells it changed.
    QList<GridCell> press(GridCell cell);
    QList<GridCell> dragTo(GridCell cell);
    void release();

    // Keyboard. Arrows move the cursor (the view scrolls to it); Enter or
    // Return cycles the cell under it; Delete or Backspace clears it; a
    // number key cycles its voice at the cursor's step (the digits stand for
    // the voices a drummer reaches for most, see digitVoices()); R and L set
    // the step's sticking (again: none). Returns the cells it changed, and
    // whether the key was one of the grid's.
    struct KeyResult {
        bool handled = false;
        QList<GridCell> changed;
    };
    KeyResult key(int qtKey);

    // The voice code each digit key stands for, '1' first then '0'.
    static const QList<QString>& digitVoices();
    // The digit shown beside a voice row; nothing when it has none.
    static std::optional<QChar> digitOfVoice(const QString& code);

private:
    QList<GridCell> set(GridCell cell, const GrooveStep& value);
    QList<GridCell> setHand(int step, std::optional<Hand> hand);
    bool isValid(GridCell cell) const;

    Groove& groove;
    GridCell cursorCell;
    // The paint stroke under way: its row and the value it paints.
    std::optional<int> paintRow;
    GrooveStep paintValue;
    std::optional<Hand> paintHand;
};

// Sticking cycles none → R → L → none.
std::optional<Hand> nextHandInCycle(std::optional<Hand> hand);

} // namespace quintavo
