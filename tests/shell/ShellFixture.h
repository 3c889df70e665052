#pragma once

#include "catalogue/DataStore.h"
#include "platform/KeyValueStore.h"
#include "practice/PracticeServices.h"
#include "progress/ProgressStore.h"
#include "shell/ShellContext.h"
#include "sound/AudioPlayback.h"

#include "EventLoopWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quintavo {

// Delayed steps the screens asked for, run when the test says so: the delay
// each asked for is checked instead of waited out.
struct ManualScheduler {
    std::vector<std::pair<double, std::function<void()>>> pending;

    Scheduler scheduler() {
        return [this](double seconds, std::function<void()> task) { pending.emplace_back(seconds, std::move(task)); };
    }

    std::vector<double> delays() const {
        std::vector<double> result;
        for (const auto& entry : pending)
            result.push_back(entry.first);
        return result;
    }

    // Runs everything scheduled so far (and what that schedules in turn).
    void runAll() {
        while (!pending.empty()) {
            auto batch = std::move(pending);
            pending.clear();
            for (auto& entry : batch)
                entry.second();
        }
    }
};

// The shipped catalogue with a fresh settings file in a temporary folder, a
// hand-run scheduler and an engine of the test's own.
class ShellFixture : public ::testing::Test {
protected:
    ShellFixture()
        : store(folder.filePath(QStringLiteral("settings.json"))), progress(store, DataStore::shared()),
          context{DataStore::shared(), store, progress, scheduler.scheduler()} {
        progress.registerDefaultSettings();
        practice.engine = &engine;
        practice.store = &progress;
        practice.settings = &store;
        context.practice = &practice;
        context.engine = &engine;
    }

    const DataStore& catalogue() const { return DataStore::shared(); }

    // Lets posted events (layouts, deferred deletes) run.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Runs the event loop until the condition holds: for steps that finish
    // after an animation (dismissals run their completions when the fade ends).
    template <class Condition> static bool waitFor(Condition condition) {
        return test::waitUntil(condition, 10000);
    }

    QTemporaryDir folder;
    KeyValueStore store;
    ProgressStore progress;
    ManualScheduler scheduler;
    ShellContext context;
    // A real engine, idle unless a test plays: lesson screens need one.
    AudioPlayback engine;
    PracticeServices practice;
};

} // namespace quintavo
