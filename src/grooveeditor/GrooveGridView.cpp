/*
 * Draws a groove as a step grid and forwards mouse and key input to a GrooveGridEditing over the
 * same groove, repainting only the cells each edit returns. Geometry comes from a measured name
 * column on the left, a header row of counts above and fixed-size cells; cellRect and cellAt
 * convert between cells and pixels. After each input the view repaints the changed cells and emits
 * edited when any changed, then repaints both cursor cells and emits cursorMoved when the cursor
 * moved. Callers call reshaped after changing the groove's shape so the cursor and size follow.
 */
#include "GrooveGridView.h"

#include "platform/widgets/Appearance.h"
#include "platform/widgets/SystemColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>

namespace quintavo {

GrooveGridView::GrooveGridView(Groove& groove, QWidget* parent) : QWidget(parent), groove(groove), grid(groove) {
    setObjectName(QStringLiteral("GrooveGridView"));
    // Every pixel is painted: nothing beneath needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Groove grid"));
    setAccessibleDescription(tr("Arrows move, Enter cycles ghost, normal, accent and off, number keys type a "
                                "voice, R and L set the sticking, Space plays."));
    // Colours are looked up from the light or dark appearance at paint time, so a change of
    // appearance needs only a repaint.
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    measureNames();
}

void GrooveGridView::reshaped() {
    // Clamps the cursor into the new shape, since setCursor ignores cells outside it: a cursor at
    // step 31 when the groove shrinks to 16 steps moves to step 15.
    grid.setCursor({std::min(grid.cursor().row, grid.rowCount() - 1), std::min(grid.cursor().step, grid.stepCount() - 1)});
    updateGeometry();
    update();
}

void GrooveGridView::measureNames() {
    int widest = fontMetrics().horizontalAdvance(tr("Sticking"));
    for (const GrooveVoice& voice : grooveVoices())
        widest = std::max(widest, fontMetrics().horizontalAdvance(voice.name));
    // Room for the widest name, the digit shown right-aligned beside it and a margin; paintEvent
    // draws names in a box 8 pixels in and 12 narrower than this column.
    nameColumnWidth = widest + fontMetrics().horizontalAdvance(QStringLiteral("0  ")) + 16;
}

void GrooveGridView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Names are measured in the widget's font, so a new font changes the column and with it every
    // cell's place.
    if (event->type() == QEvent::FontChange) {
        measureNames();
        updateGeometry();
        update();
    }
}

QSize GrooveGridView::sizeHint() const {
    // The extra 2 pixels leave room for the last bar line and the bottom edge, drawn just past the
    // cells.
    return {headerWidth() + grid.stepCount() * cellWidth + 2, headerHeight() + grid.rowCount() * cellHeight + 2};
}

QRect GrooveGridView::cellRect(GridCell cell) const {
    return {headerWidth() + cell.step * cellWidth, headerHeight() + cell.row * cellHeight, cellWidth, cellHeight};
}

std::optional<GridCell> GrooveGridView::cellAt(QPoint point) const {
    const int x = point.x() - headerWidth();
    const int y = point.y() - headerHeight();
    // The test comes before dividing because integer division rounds toward zero: a point 5 pixels
    // left of the cells would otherwise fall in step 0.
    if (x < 0 || y < 0)
        return std::nullopt;
    const GridCell cell{y / cellHeight, x / cellWidth};
    if (cell.row >= grid.rowCount() || cell.step >= grid.stepCount())
        return std::nullopt;
    return cell;
}

QString GrooveGridView::countLabel(int step) const {
    const int perBeat = groove.stepsPerBeat;
    const int inBeat = step % perBeat;
    if (inBeat == 0)
        return QString::number((step / perBeat) % groove.beatsPerBar() + 1);
    if (perBeat == 2)
        return QStringLiteral("&");
    // Sixteenths count 1 e & a, so step 6, the third position of beat 2, shows "&". Grids of other
    // than 2, 3 or 4 steps per beat show only beat numbers.
    if (perBeat == 4)
        return QStringList{{}, QStringLiteral("e"), QStringLiteral("&"), QStringLiteral("a")}.at(inBeat);
    if (perBeat == 3)
        return inBeat == 1 ? QStringLiteral("&") : QStringLiteral("a");
    return {};
}

void GrooveGridView::paintEvent(QPaintEvent* event) {
    const bool dark = Appearance::shared().isDark();
    const QColor background = systemBackground(dark);
    const QColor label = labelColor(dark);
    const QColor secondary = secondaryLabelColor(dark);
    const QColor red = systemRed(dark);
    QColor shade = label;
    // Shade and lines are the label colour made faint, with more alpha on dark backgrounds.
    shade.setAlpha(dark ? 22 : 12);
    QColor line = label;
    line.setAlpha(dark ? 50 : 35);

    QPainter painter(this);
    painter.fillRect(event->rect(), background);
    painter.setRenderHint(QPainter::Antialiasing);

    // Names and counts, where the damaged area reaches them.
    const int names = headerWidth();
    // Header labels are drawn only where the damaged area reaches them, so a repaint of a few
    // cells skips the text.
    if (event->rect().left() < names) {
        for (int row = 0; row < grid.rowCount(); ++row) {
            const QRect place(8, headerHeight() + row * cellHeight, names - 12, cellHeight);
            if (!place.intersects(event->rect()))
                continue;
            const bool sticking = row == grid.stickingRow();
            const QString code = grid.voiceCode(row);
            painter.setPen(sticking ? secondary : label);
            painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter,
                             sticking ? tr("Sticking") : grooveVoices().at(row).name);
            if (const std::optional<QChar> digit = GrooveGridEditing::digitOfVoice(code)) {
                painter.setPen(secondary);
                painter.drawText(place, Qt::AlignRight | Qt::AlignVCenter, QString(*digit));
            }
        }
    }
    if (event->rect().top() < headerHeight()) {
        for (int step = 0; step < grid.stepCount(); ++step) {
            const QRect place(names + step * cellWidth, 0, cellWidth, headerHeight());
            if (!place.intersects(event->rect()))
                continue;
            painter.setPen(step % groove.stepsPerBeat == 0 ? label : secondary);
            painter.drawText(place, Qt::AlignCenter, countLabel(step));
        }
    }

    // Cells: every other beat shaded, so the beats read at a glance.
    const int firstStep = std::max(0, (event->rect().left() - names) / cellWidth);
    const int lastStep = std::min(grid.stepCount() - 1, (event->rect().right() - names) / cellWidth);
    const int firstRow = std::max(0, (event->rect().top() - headerHeight()) / cellHeight);
    const int lastRow = std::min(grid.rowCount() - 1, (event->rect().bottom() - headerHeight()) / cellHeight);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int step = firstStep; step <= lastStep; ++step) {
            const GridCell cell{row, step};
            const QRect rect = cellRect(cell);
            if ((step / groove.stepsPerBeat) % 2 == 1)
                painter.fillRect(rect, shade);
            painter.setPen(line);
            // Each cell draws just its top and left lines; the right and bottom edges of the whole
            // grid are drawn after the loop.
            painter.drawLine(rect.topLeft(), rect.topRight());
            // A bar starts every stepsPerBeat × beatsPerBar steps: sixteenths in four-beat bars
            // get the thick line at steps 0, 16, 32.
            const bool barStart = step % (groove.stepsPerBeat * groove.beatsPerBar()) == 0;
            painter.setPen(barStart ? QPen(label, 1.5) : QPen(line));
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
            const QRectF mark = QRectF(rect).adjusted(6, 5, -6, -5);
            if (row == grid.stickingRow()) {
                if (const std::optional<Hand> hand = grid.handAt(step)) {
                    painter.setPen(label);
                    painter.drawText(rect, Qt::AlignCenter, *hand == Hand::right ? QStringLiteral("R") : QStringLiteral("L"));
                }
                continue;
            }
            const GrooveStep value = grid.stepAt(cell);
            if (value.isRest())
                continue;
            // Ghost strokes are small outlined circles, normal ones filled in the label colour,
            // accents filled red and 2 pixels larger on each side.
            if (*value.stroke == Stroke::ghost) {
                painter.setPen(QPen(label, 1.5));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(mark.adjusted(2, 2, -2, -2));
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(value.accent ? red : label);
                painter.drawEllipse(value.accent ? mark.adjusted(-2, -2, 2, 2) : mark);
            }
        }
    }
    // The last bar line and the bottom edge.
    painter.setPen(QPen(label, 1.5));
    const int right = names + grid.stepCount() * cellWidth;
    painter.drawLine(right, headerHeight(), right, headerHeight() + grid.rowCount() * cellHeight);
    painter.setPen(line);
    painter.drawLine(names, headerHeight() + grid.rowCount() * cellHeight, right,
                     headerHeight() + grid.rowCount() * cellHeight);

    // The cursor is drawn last so it frames the cell's mark; its colour follows focus, which is
    // why focus changes repaint its cell.
    const QRect cursor = cellRect(grid.cursor());
    if (cursor.intersects(event->rect())) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(hasFocus() ? red : secondary, 2));
        painter.drawRoundedRect(QRectF(cursor).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    }
}

void GrooveGridView::changed(const QList<GridCell>& cells) {
    for (const GridCell& cell : cells)
        update(cellRect(cell));
    // Only real changes emit edited, so a stroke over cells already holding its value signals
    // nothing.
    if (!cells.isEmpty())
        emit edited();
}

void GrooveGridView::moveCursor(GridCell from) {
    if (from == grid.cursor())
        return;
    // Both the old and the new cell are repainted so the frame leaves one and appears on the
    // other.
    update(cellRect(from));
    update(cellRect(grid.cursor()));
    emit cursorMoved(cellRect(grid.cursor()));
}

void GrooveGridView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const std::optional<GridCell> cell = cellAt(event->position().toPoint());
    if (!cell)
        return;
    // The cursor before the press is kept so moveCursor can repaint the cell it left.
    const GridCell before = grid.cursor();
    changed(grid.press(*cell));
    moveCursor(before);
}

void GrooveGridView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    // Outside the grid's steps, nothing is painted.
    const std::optional<GridCell> cell = cellAt({point.x(), std::max(point.y(), headerHeight())});
    if (!cell)
        return;
    const GridCell before = grid.cursor();
    changed(grid.dragTo(*cell));
    moveCursor(before);
}

void GrooveGridView::mouseReleaseEvent(QMouseEvent* event) {
    grid.release();
    QWidget::mouseReleaseEvent(event);
}

void GrooveGridView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        emit playRequested();
        return;
    }
    // Combinations with Control, Alt or Meta go to the base class, which passes them on, so R, L
    // or a digit inside a shortcut never edits the grid.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QWidget::keyPressEvent(event);
    const GridCell before = grid.cursor();
    const GrooveGridEditing::KeyResult result = grid.key(event->key());
    if (!result.handled)
        return QWidget::keyPressEvent(event);
    changed(result.changed);
    moveCursor(before);
}

void GrooveGridView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update(cellRect(grid.cursor()));
}

void GrooveGridView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update(cellRect(grid.cursor()));
}

} // namespace quintavo
