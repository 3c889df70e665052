/*
 * Binds the lesson's player controls to the practice player. Button presses and typed tempos go to
 * the player, and the player's signals come back to set the play symbol, the tempo field and the
 * mute switches, so the controls only ever show what the player reports. Sound failures go to the
 * window's message bar or a HUD, and after a delay another audio driver is offered.
 */
#include "PlayerBar.h"

#include "NoAudioOutputNotice.h"
#include "TempoField.h"
#include "platform/widgets/Hud.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/Screen.h"
#include "platform/widgets/SymbolImages.h"

#include <QAbstractButton>
#include <QToolButton>

namespace quintavo {

PlayerBar::PlayerBar(PracticePlayer& player, LessonClock& clock, const Controls& controls, Screen* screen,
                     KeyValueStore* settings, std::function<void()> retry)
    : QObject(screen),
      player(player),
      clock(clock),
      controls(controls),
      screen(screen),
      settings(settings),
      retry(std::move(retry)) {
    // Lets the tempo control ask whether its button is still held down; a missing button counts as
    // not held.
    player.tempo().setHeldCheck([this](TempoControl::Direction direction) {
        const QToolButton* button =
            direction == TempoControl::Direction::up ? this->controls.faster : this->controls.slower;
        return button != nullptr && button->isDown();
    });
    connect(controls.faster, &QToolButton::pressed, this,
            [this] { this->player.tempo().buttonPressed(TempoControl::Direction::up); });
    connect(controls.slower, &QToolButton::pressed, this,
            [this] { this->player.tempo().buttonPressed(TempoControl::Direction::down); });
    connect(controls.tempo, &TempoField::tempoTyped, this,
            [this](qint64 beatsPerMinute) { this->player.tempo().set(beatsPerMinute); });
    connect(controls.tempo, &TempoField::tempoStepped, this,
            [this](int beats) { this->player.tempo().set(this->player.userTempo() + beats); });
    // Missing mute buttons are skipped here and in every later loop or lookup.
    for (int channel = 0; channel < instrumentChannelCount; ++channel) {
        QAbstractButton* button = controls.mutes[static_cast<std::size_t>(channel)];
        if (button == nullptr)
            continue;
        button->setCheckable(true);
        connect(button, &QAbstractButton::clicked, this, [this, button, channel] {
            // A checkable switch flips itself on click; it shows the
            // change only once the player has made it.
            button->setChecked(!button->isChecked());
            this->player.toggleMute(channel);
        });
    }
    connect(&player, &PracticePlayer::stateChanged, this, &PlayerBar::showState);
    connect(&player, &PracticePlayer::tempoChanged, this, &PlayerBar::showTempo);
    connect(&player, &PracticePlayer::muteChanged, this, [this](int channel, bool) { showMute(channel); });
    connect(&player, &PracticePlayer::noSound, this, &PlayerBar::showNoSound);
    setSymbol(QStringLiteral("play.fill"), controls.playSymbolPointSize);
    showTempo();
}

void PlayerBar::showMutes() {
    for (int channel = 0; channel < instrumentChannelCount; ++channel)
        if (QAbstractButton* button = controls.mutes[static_cast<std::size_t>(channel)])
            button->setChecked(!player.isMuted(channel));
}

bool PlayerBar::perform(LessonCommand command) {
    // A command that maps to a channel toggles that mute. A true return means the bar handled the
    // command; false leaves it to the caller.
    if (const std::optional<int> channel = LessonCommandRules::mutedChannel(command)) {
        player.toggleMute(*channel);
        return true;
    }
    if (command == LessonCommand::incrementTempo || command == LessonCommand::decrementTempo) {
        // A key steps whether or not a button is held.
        player.tempo().step(command == LessonCommand::incrementTempo ? TempoControl::Direction::up
                                                                     : TempoControl::Direction::down,
                            TempoControl::Sender::keyCommand);
        return true;
    }
    return false;
}

void PlayerBar::showState(PracticePlayer::State state) {
    // Only counting in and idle change the symbol; any other state keeps the current one.
    if (state == PracticePlayer::State::countingIn)
        setSymbol(QStringLiteral("stop.fill"), controls.stopSymbolPointSize);
    else if (state == PracticePlayer::State::idle)
        setSymbol(QStringLiteral("play.fill"), controls.playSymbolPointSize);
}

void PlayerBar::showTempo() {
    controls.tempo->showTempo(player.userTempo());
}

void PlayerBar::showMute(int channel) {
    QPointer<QAbstractButton> button(controls.mutes[static_cast<std::size_t>(channel)]);
    if (!button)
        return;
    QPointer<PlayerBar> self(this);
    // Applied after highlightDelaySeconds, and only if both the bar and the button still exist;
    // the checked state means the channel is audible.
    clock.runAfter(highlightDelaySeconds, [self, button, channel] {
        if (self && button)
            button->setChecked(!self->player.isMuted(channel));
    });
}

void PlayerBar::showNoSound(const QString& text, const std::optional<AudioOutputProblem>& problem) {
    // Any sound failure puts the play symbol back first.
    setSymbol(QStringLiteral("play.fill"), controls.playSymbolPointSize);
    if (!screen)
        return;
    // A failure that matters stays in the window's message bar until the
    // drummer dismisses it; without one (a screen on its own) a HUD tells it.
    if (auto* bar = screen->window()->findChild<MessageBar*>())
        bar->showMessage(text);
    else
        Hud::show(screen, text, HudAnimation::failure);
    // With no problem or no settings store, only the message is shown.
    if (!problem || settings == nullptr)
        return;
    QPointer<PlayerBar> self(this);
    const AudioOutputProblem offered = *problem;
    // Waits for the HUD's whole show before offering, and holds a copy of the problem for the
    // delayed call.
    clock.runAfter(audioOutputOfferDelaySeconds, [self, offered] {
        // Playback may have started some other way meanwhile.
        if (self && self->screen && !self->player.isPlaying())
            offerNextAudioOutput(self->screen, offered, *self->settings, self->retry);
    });
}

void PlayerBar::setSymbol(const QString& name, qreal pointSize) {
    // The name is kept so the bar knows which symbol it shows.
    symbol = name;
    SymbolImages::apply(controls.play, name,
                        {pointSize, controls.boldSymbols ? SymbolWeight::bold : SymbolWeight::regular});
}

} // namespace quintavo
