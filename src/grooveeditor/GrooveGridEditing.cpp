/*
 * Turns pointer presses, drags and key codes into edits of the referenced groove and reports which
 * grid cells changed, leaving drawing to the caller. Rows index grooveVoices() with one sticking
 * row after them; voice cells go through the groove's stepAt and setStep, sticking cells through
 * its sticking list. A press fixes the stroke's row and the value or hand it paints, dragTo
 * repeats that value on the same row, and release ends the stroke. Edits that would leave a cell
 * as it was return no cells, so callers repaint and signal only real changes.
 */
#include "GrooveGridEditing.h"

#include <Qt>

#include <algorithm>

namespace quintavo {

std::optional<Hand> nextHandInCycle(std::optional<Hand> hand) {
    if (!hand)
        return Hand::right;
    if (*hand == Hand::right)
        return Hand::left;
    return std::nullopt;
}

int GrooveGridEditing::voiceCount() const {
    return static_cast<int>(grooveVoices().size());
}

QString GrooveGridEditing::voiceCode(int row) const {
    if (row < 0 || row >= voiceCount())
        return {};
    return grooveVoices().at(row).code;
}

const QList<QString>& GrooveGridEditing::digitVoices() {
    // The hands' and feet's everyday voices first, so a groove of hi-hat,
    // snare and bass drum is typed with 1, 2 and 3.
    static const QList<QString> voices{
        QStringLiteral("hh"),   QStringLiteral("sn"),  QStringLiteral("bd"), QStringLiteral("oh"),
        QStringLiteral("ride"), QStringLiteral("bell"), QStringLiteral("xs"), QStringLiteral("tom"),
        QStringLiteral("ft"),   QStringLiteral("hf"),
    };
    return voices;
}

std::optional<QChar> GrooveGridEditing::digitOfVoice(const QString& code) {
    const qsizetype index = digitVoices().indexOf(code);
    if (index < 0)
        return std::nullopt;
    // Positions 0 to 8 become digits 1 to 9 and position 9 becomes 0, as on the keyboard; "bd" at
    // position 2 gives '3'.
    return QChar(index == 9 ? '0' : char('1' + index));
}

bool GrooveGridEditing::isValid(GridCell cell) const {
    return cell.row >= 0 && cell.row < rowCount() && cell.step >= 0 && cell.step < stepCount();
}

void GrooveGridEditing::setCursor(GridCell cell) {
    // Cells outside the grid are ignored, so the cursor keeps its place.
    if (isValid(cell))
        cursorCell = cell;
}

GrooveStep GrooveGridEditing::stepAt(GridCell cell) const {
    // The sticking row holds hands, not strokes, so it reads as an empty step.
    if (!isValid(cell) || cell.row == stickingRow())
        return {};
    return groove.stepAt(voiceCode(cell.row), cell.step);
}

std::optional<Hand> GrooveGridEditing::handAt(int step) const {
    // A sticking list shorter than the grid, or empty, reads as no hand at those steps.
    if (step < 0 || step >= groove.sticking.size())
        return std::nullopt;
    return groove.sticking.at(step);
}

QList<GridCell> GrooveGridEditing::set(GridCell cell, const GrooveStep& value) {
    // Writing the value a cell already holds returns no cells, so a drag across matching cells
    // repaints and signals nothing.
    if (!isValid(cell) || cell.row == stickingRow() || stepAt(cell) == value)
        return {};
    groove.setStep(voiceCode(cell.row), cell.step, value);
    return {cell};
}

QList<GridCell> GrooveGridEditing::setHand(int step, std::optional<Hand> hand) {
    if (step < 0 || step >= stepCount() || handAt(step) == hand)
        return {};
    // The list is sized to the grid before writing, and entries added this way hold no hand: for
    // an empty list on a 16-step grid, setting step 3 makes 16 entries with only index 3 set.
    if (groove.sticking.size() != stepCount())
        groove.sticking.resize(stepCount());
    groove.sticking[step] = hand;
    // A groove whose every hand was taken away again has no sticking line.
    if (std::all_of(groove.sticking.cbegin(), groove.sticking.cend(), [](const auto& each) { return !each; }))
        groove.sticking.clear();
    return {GridCell{stickingRow(), step}};
}

QList<GridCell> GrooveGridEditing::press(GridCell cell) {
    if (!isValid(cell))
        return {};
    cursorCell = cell;
    paintRow = cell.row;
    if (cell.row == stickingRow()) {
        // The pressed cell's next value is kept so dragTo paints that same value, not each cell's
        // own next one.
        paintHand = nextHandInCycle(handAt(cell.step));
        return setHand(cell.step, paintHand);
    }
    paintValue = nextStepInCycle(stepAt(cell));
    return set(cell, paintValue);
}

QList<GridCell> GrooveGridEditing::dragTo(GridCell cell) {
    // A stroke paints along the row it started in, wherever the pointer
    // wanders up or down.
    if (!paintRow)
        return {};
    cell.row = *paintRow;
    if (!isValid(cell))
        return {};
    cursorCell = cell;
    if (cell.row == stickingRow())
        return setHand(cell.step, paintHand);
    return set(cell, paintValue);
}

void GrooveGridEditing::release() {
    paintRow.reset();
}

GrooveGridEditing::KeyResult GrooveGridEditing::key(int qtKey) {
    const auto move = [this](int rows, int steps) {
        // Targets are clamped into the grid, so Home and End, which move a whole grid width, land
        // on the first or last step.
        setCursor({std::clamp(cursorCell.row + rows, 0, rowCount() - 1),
                   std::clamp(cursorCell.step + steps, 0, stepCount() - 1)});
        return KeyResult{true, {}};
    };
    switch (qtKey) {
    case Qt::Key_Left:
        return move(0, -1);
    case Qt::Key_Right:
        return move(0, 1);
    case Qt::Key_Up:
        return move(-1, 0);
    case Qt::Key_Down:
        return move(1, 0);
    case Qt::Key_Home:
        return move(0, -stepCount());
    case Qt::Key_End:
        return move(0, stepCount());
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        KeyResult result{true, press(cursorCell)};
        // Ending the stroke that press started keeps a later dragTo from painting with it.
        release();
        return result;
    }
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (cursorCell.row == stickingRow())
            return {true, setHand(cursorCell.step, std::nullopt)};
        return {true, set(cursorCell, GrooveStep{})};
    case Qt::Key_R:
        return {true, setHand(cursorCell.step, handAt(cursorCell.step) == Hand::right ? std::nullopt
                                                                                      : std::optional(Hand::right))};
    case Qt::Key_L:
        return {true, setHand(cursorCell.step, handAt(cursorCell.step) == Hand::left ? std::nullopt
                                                                                     : std::optional(Hand::left))};
    default:
        break;
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // Qt's codes for keys 1 to 9 are consecutive, so Key_3 gives index 2, "bd"; Key_0 takes
        // the tenth voice.
        const int index = qtKey == Qt::Key_0 ? 9 : qtKey - Qt::Key_1;
        const QString& code = digitVoices().at(index);
        int row = 0;
        // A voice missing from grooveVoices() leaves row at the sticking row, where set changes
        // nothing.
        while (row < voiceCount() && voiceCode(row) != code)
            ++row;
        const GridCell cell{row, cursorCell.step};
        KeyResult result{true, set(cell, nextStepInCycle(stepAt(cell)))};
        cursorCell = cell;
        return result;
    }
    return {};
}

} // namespace quintavo
