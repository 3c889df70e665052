#pragma once

#include "practice/LessonClock.h"

#include <functional>
#include <map>

namespace quintavo {

// A clock that moves only when the test says so; timers fire in time order
// while it advances, each at its own due time.
class ManualClock : public LessonClock {
public:
    double now() const override { return current; }

    TimerId runAfter(double delaySeconds, std::function<void()> task) override {
        return add(delaySeconds, 0.0, std::move(task));
    }
    TimerId repeat(double periodSeconds, std::function<void()> task) override {
        return add(periodSeconds, periodSeconds, std::move(task));
    }
    void cancel(TimerId timer) override { timers.erase(timer); }

    // Moves time forward, firing every timer that falls due on the way.
    void advance(double seconds) {
        const double end = current + seconds;
        for (;;) {
            auto next = timers.end();
            for (auto it = timers.begin(); it != timers.end(); ++it)
                if (it->second.due <= end + 1e-9 && (next == timers.end() || it->second.due < next->second.due))
                    next = it;
            if (next == timers.end())
                break;
            current = std::max(current, next->second.due);
            std::function<void()> task = next->second.task;
            if (next->second.period > 0)
                next->second.due += next->second.period;
            else
                timers.erase(next);
            task();
        }
        current = end;
    }

    bool isActive(TimerId timer) const { return timers.count(timer) != 0; }
    std::size_t activeTimers() const { return timers.size(); }

private:
    struct Timer {
        double due;
        double period;
        std::function<void()> task;
    };

    TimerId add(double delay, double period, std::function<void()> task) {
        const TimerId id = nextId++;
        timers.emplace(id, Timer{current + delay, period, std::move(task)});
        return id;
    }

    double current = 1000.0;
    std::map<TimerId, Timer> timers;
    TimerId nextId = 1;
};

} // namespace quintavo
