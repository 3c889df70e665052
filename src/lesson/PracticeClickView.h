#pragma once

#include "platform/widgets/Screen.h"
#include "practice/ClickSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace quintavo {

class Stepper;

// The "Practice" popup: how the click sounds (accent, subdivision, sound,
// level), the bars it leaves out (gap, random mutes, the band resting with
// it), the trainer's step in bars and the left-handed kit. Every change is
// stored at once and heard from the next play; what the store refuses stays
// on screen with its reason.
class PracticeClickView : public Screen {
    Q_OBJECT
public:
    explicit PracticeClickView(KeyValueStore& store, QWidget* parent = nullptr);

    static QString gapText(int onBars, int offBars);
    static QString shareText(int percent);
    static QString trainerText(qint64 bars);

private:
    void store();
    void showValues();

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
