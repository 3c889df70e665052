#pragma once

#include "platform/widgets/Screen.h"
#include "practice/ClickSettings.h"
#include "practice/ClickSettingsWatch.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace quintavo {

class Stepper;

// The "Practice" popup: how the click sounds (accent, subdivision, sound,
// level), the bars it leaves out (gap, random mutes, the band resting with
// it), the trainer's step in bars and the left-handed kit. Every change is
// stored at once and heard from the next play; what the store refuses stays
// on screen with its reason. The menu bar's "Practice" menu shapes the same
// settings, and the popup follows it while it is open.
class PracticeClickView : public Screen {
    Q_OBJECT
public:
    explicit PracticeClickView(KeyValueStore& store, QWidget* parent = nullptr);

    // Shows the popup over `screen`, pointing at `anchor` (the button that
    // opened it): the lesson screen and the fills player open the same one.
    static PracticeClickView* present(Screen* screen, QWidget* anchor, KeyValueStore& store);
    static constexpr QSize preferredSize{340, 330};

    // What the choices are called on screen, in the order of their names.
    static QStringList subdivisionTitles();
    static QStringList soundTitles();
    static QString gapText(int onBars, int offBars);
    static QString shareText(int percent);
    static QString trainerText(qint64 bars);

private:
    void store();
    void showStored();
    void showValues();

    ClickSettingsWatch* watch;
    ClickSettings settings;
    QCheckBox* accent;
    QComboBox* subdivision;
    QComboBox* sound;
    Stepper* level;
    QLabel* levelLabel;
    Stepper* gapOn;
    Stepper* gapOff;
    QLabel* gapLabel;
    QCheckBox* bandSilent;
    Stepper* randomMute;
    QComboBox* muteUnit;
    QLabel* randomMuteLabel;
    Stepper* trainerBars;
    QLabel* trainerLabel;
    QCheckBox* leftHanded;
    QLabel* problem;
};

} // namespace quintavo
