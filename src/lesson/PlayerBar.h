#pragma once

#include "practice/LessonCommandRules.h"
#include "practice/PracticePlayer.h"
#include "sound/ChannelSwitches.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class QAbstractButton;
class QToolButton;

namespace quintavo {

class KeyValueStore;
class LessonClock;
class Screen;
class TempoField;

// The controls both practice screens share, bound to their practice
// player: the play button's symbol, the tempo figure (typed in, wheeled)
// and its step buttons (a step on press, repeating while held), the channel
// switches (each is lit while its channel sounds, flips it on click, and
// follows the player a moment later, as the player confirms it), and what
// the screen says when nothing can be heard — the HUD with the reason and,
// once it has been read, the offer of the output that opens instead. What
// the play button does stays the screen's.
class PlayerBar : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QToolButton* play = nullptr;
        qreal playSymbolPointSize = 17;
        qreal stopSymbolPointSize = 32;
        bool boldSymbols = false;
        TempoField* tempo = nullptr;
        QToolButton* faster = nullptr;
        QToolButton* slower = nullptr;
        // By channel; none where the screen has no switch.
        std::array<QAbstractButton*, instrumentChannelCount> mutes{};
    };

    // `settings` is where an accepted output offer is stored (none: nothing
    // is offered); `retry` plays again through it.
    PlayerBar(PracticePlayer& player, LessonClock& clock, const Controls& controls, Screen* screen,
              KeyValueStore* settings, std::function<void()> retry);

    // "play.fill" or "stop.fill".
    QString playSymbol() const { return symbol; }
    // The switches show the player's mutes (a new pattern was set up).
    void showMutes();
    // The commands of the bar itself — tempo steps and mutes, from a key
    // or a menu — act on the player; false for any other command.
    bool perform(LessonCommand command);

    // How long a switch waits to show its channel's new state.
    static constexpr double highlightDelaySeconds = 0.01;

private:
    void showState(PracticePlayer::State state);
    void showTempo();
    void showMute(int channel);
    void showNoSound(const QString& text, const std::optional<AudioOutputProblem>& problem);
    void setSymbol(const QString& name, qreal pointSize);

    PracticePlayer& player;
    LessonClock& clock;
    Controls controls;
    QPointer<Screen> screen;
    KeyValueStore* settings;
    std::function<void()> retry;
    QString symbol;
};

} // namespace quintavo
