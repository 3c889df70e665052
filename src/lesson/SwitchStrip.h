#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;

namespace quintavo {

class FlowLayout;

// The player bar's row of switches (the limbs, bass, click, count-in). Each
// switch has its full label and a compact one ("Left Hand", "LH"): given
// less room than the full labels need, every switch shows its compact label
// (the full one stays in its tooltip), and with less room still the
// switches wrap onto a second line, so that no label is ever clipped.
class SwitchStrip : public QWidget {
    Q_OBJECT
public:
    explicit SwitchStrip(QWidget* parent = nullptr);

    // Takes the switch into the strip; `compactLabel` is shown when room is short.
    void addSwitch(QAbstractButton* button, const QString& compactLabel);
    // New labels for a switch already in the strip (the hands of a
    // left-handed kit).
    void relabel(QAbstractButton* button, const QString& fullLabel, const QString& compactLabel);
    bool isCompact() const { return compact; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Switch {
        QAbstractButton* button;
        QString fullLabel;
        QString compactLabel;
        int fullWidth = 0;
        int compactWidth = 0;
    };
    void measure();
    void showLabels();
    void chooseLabels();
    int fullWidth() const;

    FlowLayout* flow;
    QList<Switch> switches;
    bool compact = false;
    bool measuring = false;
};

} // namespace quintavo
