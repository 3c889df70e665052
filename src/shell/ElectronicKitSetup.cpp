/*
 * Wires the shared MIDI input to the store and to lessons: it registers the input settings'
 * defaults before reading them, chooses the input, chooses again whenever the stored choice
 * changes, and installs a factory so each lesson's play-along scores strokes from that input. The
 * store must outlive the connection and every play-along made, since both hold it by reference.
 */
#include "ElectronicKitSetup.h"

#include "input/InputSettings.h"
#include "input/MidiInput.h"
#include "lesson/LessonViewController.h"
#include "practice/PlayAlong.h"
#include "platform/KeyValueStore.h"

#include <chrono>

namespace quintavo {

void setUpElectronicKit(KeyValueStore& store, const QString& inputForThisRun) {
    InputSettings::registerDefaults(store);
    MidiInput& input = MidiInput::shared();
    // An empty run-time name falls back to the stored setting. A non-empty one wins only until the
    // stored key changes, because the connection below then chooses the stored input.
    input.choose(inputForThisRun.isEmpty() ? InputSettings::midiInput(store) : inputForThisRun);
    QObject::connect(&store, &KeyValueStore::valueChanged, &input, [&store, &input](const QString& key) {
        if (key == InputSettings::midiInputKey)
            input.choose(InputSettings::midiInput(store));
    });
    LessonViewController::playAlongFactory = [&store, &input](QObject* parent) {
        return new PlayAlong(&input, store, [] {
            // Stamps come from the steady clock in nanoseconds, so they never jump when the wall
            // clock is changed.
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        }, parent);
    };
}

} // namespace quintavo
