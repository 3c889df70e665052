#pragma once

#include "Scheduler.h"

namespace quintavo {

class KeyValueStore;
class NotificationCenter;
class ProgressStore;
struct DataStore;

// What the shell's screens work on: the catalogue, the user's store and its
// progress view, the notification centre and the scheduler for delayed steps.
// The program uses the shared instances; tests give their own settings file
// and a scheduler they run by hand.
struct ShellContext {
    const DataStore& catalogue;
    KeyValueStore& store;
    ProgressStore& progress;
    NotificationCenter& notifications;
    Scheduler schedule;

    static ShellContext& standard();
};

} // namespace quintavo
