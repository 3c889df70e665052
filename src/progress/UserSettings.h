#pragma once

#include <QObject>

namespace quintavo {

class ProgressStore;

// The three practice settings as the practice popups edit them: read from the
// store when created, written through to it on every change. Each change is
// announced first (the will-change signal carries the new value; the store
// still holds the old one), then stored, then reported as done. It does not
// follow changes made to the store elsewhere while it lives.
class UserSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 practiceTimer READ practiceTimer WRITE setPracticeTimer NOTIFY practiceTimerChanged)
    Q_PROPERTY(qint64 practiceTempoIncrement READ practiceTempoIncrement WRITE setPracticeTempoIncrement
                   NOTIFY practiceTempoIncrementChanged)
    Q_PROPERTY(qint64 practiceTempoInterval READ practiceTempoInterval WRITE setPracticeTempoInterval NOTIFY
                   practiceTempoIntervalChanged)

public:
    explicit UserSettings(ProgressStore& store, QObject* parent = nullptr);

    qint64 practiceTimer() const { return timerMinutes; }
    qint64 practiceTempoIncrement() const { return tempoIncrement; }
    qint64 practiceTempoInterval() const { return tempoInterval; }

    // Every set announces and writes, even with the value it already holds:
    // the store may have been changed elsewhere in the meantime.
    void setPracticeTimer(qint64 minutes);
    void setPracticeTempoIncrement(qint64 beatsPerMinute);
    void setPracticeTempoInterval(qint64 seconds);

signals:
    void practiceTimerWillChange(qint64 newMinutes);
    void practiceTempoIncrementWillChange(qint64 newBeatsPerMinute);
    void practiceTempoIntervalWillChange(qint64 newSeconds);

    void practiceTimerChanged(qint64 minutes);
    void practiceTempoIncrementChanged(qint64 beatsPerMinute);
    void practiceTempoIntervalChanged(qint64 seconds);

private:
    ProgressStore& store;
    qint64 timerMinutes;
    qint64 tempoIncrement;
    qint64 tempoInterval;
};

} // namespace quintavo
