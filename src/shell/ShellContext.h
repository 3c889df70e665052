#pragma once

#include "Scheduler.h"

namespace quintavo {

class AudioPlayback;
class GrooveLibrary;
class JournalRecorder;
class KeyValueStore;
class Microphone;
class MidiInput;
class ProgressStore;
class StoreProblems;
struct DataStore;
struct PracticeServices;

// What the shell's screens work on: the catalogue, the user's store and its
// progress view, the scheduler for delayed steps, and the program's engine,
// kit input, journal and what every practice screen is given. The program
// makes one at start-up from the objects it owns; tests give their own
// settings file, a scheduler they run by hand and only the parts they use.
struct ShellContext {
    const DataStore& catalogue;
    KeyValueStore& store;
    ProgressStore& progress;
    Scheduler schedule;
    const PracticeServices* practice = nullptr;
    AudioPlayback* engine = nullptr;
    MidiInput* input = nullptr;
    // The microphone, the other playing input; null where there is none.
    Microphone* microphone = nullptr;
    JournalRecorder* journal = nullptr;
    // What the stores report about the user's data, for the window to show.
    StoreProblems* problems = nullptr;
    // The user's own grooves; none: the "My Grooves" section stays empty.
    GrooveLibrary* grooves = nullptr;
};

} // namespace quintavo
