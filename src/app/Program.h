#pragma once

#include "practice/PracticeServices.h"
#include "shell/ShellContext.h"

#include <QString>

#include <memory>

class QApplication;

namespace quintavo {

class AnalyticsClient;
class AudioPlayback;
class GrooveLibrary;
class JournalRecorder;
class KeyValueStore;
class Microphone;
class MidiInput;
class ProgressStore;
class StoreProblems;

// The one place that wires the program: it opens the user's store and makes
// the playback engine, the kit input and the microphone, the practice journal and the analytics
// client once, starts them with that store, and hands them down through the
// shell's context and the practice screens' services. Nothing below reaches these through a
// process-wide instance. Made after the QApplication and gone before it.
class Program {
public:
    struct Options {
        // A MIDI input for this run only (not stored); empty: the stored one.
        QString midiInput;
        // The journal file; empty: the user's standard one.
        QString journalPath;
        // The settings file; empty: the user's standard one.
        QString settingsPath;
        // "light" or "dark" for this run only; empty: the stored setting, else the desktop's.
        QString appearance;
    };

    Program(QApplication& application, const Options& options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    ShellContext& shellContext() { return context; }
    const PracticeServices& practiceServices() const { return services; }
    AudioPlayback& engine() { return *playback; }
    MidiInput& midiInput() { return *kitInput; }
    JournalRecorder& journal() { return *recorder; }
    // Where the stores report what the user must hear about their data.
    StoreProblems& storeProblems() { return *problems; }

private:
    std::unique_ptr<StoreProblems> problems;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<ProgressStore> progress;
    std::unique_ptr<AudioPlayback> playback;
    std::unique_ptr<MidiInput> kitInput;
    std::unique_ptr<Microphone> listening;
    std::unique_ptr<JournalRecorder> recorder;
    std::unique_ptr<AnalyticsClient> analytics;
    std::unique_ptr<GrooveLibrary> grooves;
    PracticeServices services;
    ShellContext context;
};

} // namespace quintavo
