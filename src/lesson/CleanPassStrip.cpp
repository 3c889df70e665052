/*
 * Builds a strip holding a status label and a checkable Clean Passes button. The button switches
 * the player's clean-pass tempo trainer on or off. When a settings store is given, the button's
 * state is kept under settingsKey, and the strip is hidden while no MIDI input is set there.
 * showPattern records the pattern and its tempo, which goes into the trainer's settings, then
 * applies the trainer again and shows the pattern's best clean tempo from the bestCleanTempo
 * callback. During play, each judged pass replaces the label with a count of clean passes; on
 * return to idle, the best tempo replaces that count.
 */
#include "CleanPassStrip.h"

#include "input/InputSettings.h"
#include "platform/KeyValueStore.h"
#include "platform/widgets/SystemColors.h"
#include "practice/PracticePlayer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace quintavo {

CleanPassStrip::CleanPassStrip(PracticePlayer& player, KeyValueStore* settings, BestCleanTempo bestCleanTempo,
                               QWidget* parent)
    : QWidget(parent), player(player), settings(settings), bestCleanTempo(std::move(bestCleanTempo)),
      button(new QToolButton(this)), status(new QLabel(this)) {
    setObjectName(QStringLiteral("cleanPassStrip"));
    button->setText(tr("Clean Passes"));
    button->setCheckable(true);
    // The figures come from the trainer's defaults, so the tip matches what applyToPlayer sets.
    button->setToolTip(tr("Tempo trainer: %1 BPM faster after %2 clean passes on the kit, %1 slower after a pass "
                          "with a miss")
                           .arg(CleanPassTrainer::defaultStep)
                           .arg(CleanPassTrainer::defaultCleanPasses));
    status->setStyleSheet(QStringLiteral("color: %1").arg(secondaryLabelColor().name()));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(status);
    layout->addWidget(button);

    if (settings != nullptr) {
        // Restored before the toggled connection below exists, so the stored state is neither
        // written back nor passed to the player here.
        button->setChecked(settings->boolValue(settingsKey));
        // Without a kit there are no passes to judge.
        const auto showWithKit = [this] { setVisible(!InputSettings::midiInput(*this->settings).isEmpty()); };
        // Only a change of the MIDI input key checks visibility again; other keys are ignored.
        connect(settings, &KeyValueStore::valueChanged, this, [showWithKit](const QString& key) {
            if (key == InputSettings::midiInputKey)
                showWithKit();
        });
        showWithKit();
    }
    // Every toggle stores the state and then updates the player, including toggles made through
    // setOn.
    connect(button, &QToolButton::toggled, this, [this](bool on) {
        if (this->settings != nullptr)
            this->settings->setBool(settingsKey, on);
        applyToPlayer();
    });
    connect(&player, &PracticePlayer::cleanPassJudged, this,
            [this](qint64 tempo, int cleanInARow, std::optional<qint64>) {
                status->setText(tr("%1 of %2 clean at %3")
                                    .arg(cleanInARow)
                                    .arg(CleanPassTrainer::defaultCleanPasses)
                                    .arg(tempo));
            });
    // After a stop the journal holds the session: its best is the pattern's best.
    connect(&player, &PracticePlayer::stateChanged, this, [this](PracticePlayer::State state) {
        if (state == PracticePlayer::State::idle)
            showBest();
    });
}

void CleanPassStrip::showPattern(const QString& patternIdentifier, qint64 tempo) {
    // An empty identifier makes showBest clear the label.
    pattern = patternIdentifier;
    patternTempo = tempo;
    applyToPlayer();
    showBest();
}

void CleanPassStrip::setOn(bool on) {
    button->setChecked(on);
}

bool CleanPassStrip::isOn() const {
    return button->isChecked();
}

QString CleanPassStrip::statusText() const {
    return status->text();
}

void CleanPassStrip::applyToPlayer() {
    if (!button->isChecked()) {
        // Switching off removes the trainer from the player altogether.
        player.setCleanPassTrainer(std::nullopt);
        return;
    }
    // Up to the pattern's own tempo from below it; from there on, as far as
    // clean playing goes.
    player.setCleanPassTrainer(CleanPassTrainer::Settings{CleanPassTrainer::defaultStep,
                                                          CleanPassTrainer::defaultCleanPasses, 0, patternTempo});
}

void CleanPassStrip::showBest() {
    // With no callback or no pattern there is no best. A callback that returns nothing also leaves
    // the label empty.
    const std::optional<qint64> best = bestCleanTempo && !pattern.isEmpty() ? bestCleanTempo(pattern) : std::nullopt;
    status->setText(best ? tr("Best clean tempo: %1").arg(*best) : QString());
}

} // namespace quintavo
