#pragma once

#include <QtGlobal>

namespace quintavo {

// Keeps the display awake while a lesson screen shows: asks the desktop's
// screen saver (org.freedesktop.ScreenSaver on the session bus) to hold off,
// and lets it go again. Where there is no session bus or no such service it
// does nothing: a drummer loses a convenience, not the lesson.
class IdleTimer {
public:
    IdleTimer() = default;
    ~IdleTimer();
    IdleTimer(const IdleTimer&) = delete;
    IdleTimer& operator=(const IdleTimer&) = delete;

    // true: the display stays on (the platform's idle timer is disabled).
    void setDisabled(bool disabled);
    bool isInhibiting() const { return cookie != 0; }

private:
    quint32 cookie = 0;
};

} // namespace quintavo
