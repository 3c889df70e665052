// Frame time of scrolling the longest catalogue list (the 40 rudiments) with
// its real model and row delegate, painted synchronously into the offscreen
// backing store. Goal: every frame ≤ 8 ms. Run with QT_QPA_PLATFORM=offscreen.
#include "catalogue/DataStore.h"
#include "platform/KeyValueStore.h"
#include "progress/ProgressStore.h"
#include "shell/PatternsViewController.h"
#include "shell/ShellContext.h"

#include "platform/widgets/NavigationStack.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace quintavo;

const SubGenre& longestSubGenre() {
    const SubGenre* longest = nullptr;
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            if (!longest || subGenre.patterns.size() > longest->patterns.size())
                longest = &subGenre;
    return *longest;
}

void ScrollLongestList(benchmark::State& state) {
    QTemporaryDir folder;
    KeyValueStore store(folder.filePath(QStringLiteral("settings.json")));
    ProgressStore progress(store, DataStore::shared());
    progress.registerDefaultSettings();
    // Every other pattern completed, so the marks are drawn too.
    const SubGenre& subGenre = longestSubGenre();
    for (qsizetype i = 0; i < subGenre.patterns.size(); i += 2)
        progress.setComplete(subGenre.patterns.at(i), true);
    ShellContext context{DataStore::shared(), store, progress,
                         [](double, std::function<void()>) {}};

    auto* list = new PatternsViewController(context);
    list->subGenre = &subGenre;
    NavigationStack stack(list);
    stack.resize(340, 800);
    stack.show();
    QApplication::processEvents();

    QTreeView* table = list->tableView();
    QScrollBar* bar = table->verticalScrollBar();
    int direction = 1;
    double worst = 0.0;
    QElapsedTimer frame;
    for (auto _ : state) {
        // One frame of a brisk flick: 24 px.
        int next = bar->value() + direction * 24;
        if (next > bar->maximum() || next < 0) {
            direction = -direction;
            next = std::clamp(next, 0, bar->maximum());
        }
        frame.start();
        bar->setValue(next);
        table->viewport()->repaint();
        const double milliseconds = double(frame.nsecsElapsed()) / 1e6;
        worst = std::max(worst, milliseconds);
        state.SetIterationTime(milliseconds / 1000.0);
    }
    state.counters["rows"] = double(subGenre.patterns.size());
    state.counters["worst_ms"] = worst;
}
BENCHMARK(ScrollLongestList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2000);

} // namespace
