/*
 * Caches the three trainer settings read from the store at construction and writes each change
 * through to it. Every setter announces a WillChange before updating the cache and the store, then
 * a Changed after.
 */
#include "UserSettings.h"

#include "ProgressStore.h"

namespace quintavo {

UserSettings::UserSettings(ProgressStore& store, QObject* parent)
    : QObject(parent), store(store), timerMinutes(store.practiceTimer()),
      tempoIncrement(store.practiceTempoIncrement()), tempoInterval(store.practiceTempoInterval()) {}

void UserSettings::setPracticeTimer(qint64 minutes) {
    // The WillChange signal fires while the cache and the store still hold the old figure.
    emit practiceTimerWillChange(minutes);
    timerMinutes = minutes;
    store.setPracticeTimer(minutes);
    emit practiceTimerChanged(minutes);
}

void UserSettings::setPracticeTempoIncrement(qint64 beatsPerMinute) {
    emit practiceTempoIncrementWillChange(beatsPerMinute);
    tempoIncrement = beatsPerMinute;
    store.setPracticeTempoIncrement(beatsPerMinute);
    emit practiceTempoIncrementChanged(beatsPerMinute);
}

void UserSettings::setPracticeTempoInterval(qint64 seconds) {
    emit practiceTempoIntervalWillChange(seconds);
    tempoInterval = seconds;
    store.setPracticeTempoInterval(seconds);
    emit practiceTempoIntervalChanged(seconds);
}

} // namespace quintavo
