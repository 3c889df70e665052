#pragma once

#include <QLineEdit>

namespace quintavo {

// The player bar's tempo figure: shows the tempo in large digits and takes
// a new one typed in (click the figure, type, Return; Escape gives up) or
// from the mouse wheel over it (a beat a notch, five with Shift). Space
// stays the player's Play/Stop key even while the figure has the focus.
class TempoField : public QLineEdit {
    Q_OBJECT
public:
    explicit TempoField(QWidget* parent = nullptr);

    // Shows the tempo, unless the user is typing one.
    void showTempo(qint64 beatsPerMinute);

    static constexpr int wheelStep = 1;
    static constexpr int shiftWheelStep = 5;

signals:
    void tempoTyped(qint64 beatsPerMinute);
    void tempoStepped(int beats);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commit();

    qint64 shown = 0;
    int wheelRemainder = 0;
};

} // namespace quintavo
