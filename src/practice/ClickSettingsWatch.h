#pragma once

#include "ClickSettings.h"

#include <QObject>

namespace quintavo {

// Tells whoever shows the click settings (the "Practice" popup, the menu bar)
// that they changed, however they were changed. A change of the options
// writes several keys one by one; the watch waits for the event loop to come
// round and announces the lot once, so no listener ever reads a half-written
// set (a gap with its "on" bars stored but not yet its "off" bars would read
// back as invalid and fall back to the default).
class ClickSettingsWatch : public QObject {
    Q_OBJECT
public:
    explicit ClickSettingsWatch(KeyValueStore& store, QObject* parent = nullptr);

    ClickSettings& settings() { return click; }

signals:
    void optionsChanged(const quintavo::ClickOptions& options);
    void trainerStepBarsChanged(qint64 bars);
    void leftHandedChanged(bool leftHanded);

private:
    void announce();

    ClickSettings click;
    bool announcing = false;
    bool optionsTouched = false;
    bool trainerTouched = false;
    bool handTouched = false;
};

} // namespace quintavo
