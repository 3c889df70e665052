// Opening the groove editor: from the click to its first painted frame, for
// a groove of two bars of sixteenths on six voices, against the anchor of a
// screen of the same fields with an empty widget where the grid and the
// notation stand, opened and painted the same way in the same run. The
// notation is engraved in the background later and is no part of opening.
// The wait for the frame is an event loop that sleeps until the paint.
#include "grooveeditor/GrooveEditorScreen.h"
#include "grooveeditor/GrooveGridView.h"
#include "grooves/GrooveStore.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace quintavo {
namespace {

// Quits its loop when the watched widget paints.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* watched, QEventLoop& loop) : loop(loop) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        return false;
    }

private:
    QEventLoop& loop;
};

template <class Open> double openAndPaint(Open open) {
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QWidget> screen;
    QWidget* painted = open(screen);
    QEventLoop loop;
    PaintWatch watch(painted, loop);
    screen->resize(1000, 700);
    screen->show();
    loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    screen.reset();
    return seconds;
}

// The same fields and buttons with nothing where the grid and picture are.
QWidget* anchorScreen(std::unique_ptr<QWidget>& screen) {
    screen = std::make_unique<QWidget>();
    auto* form = new QGridLayout(screen.get());
    form->addWidget(new QLineEdit, 0, 0);
    form->addWidget(new QSpinBox, 0, 1);
    for (int column = 0; column < 3; ++column)
        form->addWidget(new QComboBox, 1, column);
    form->addWidget(new QSpinBox, 1, 3);
    form->addWidget(new QPlainTextEdit, 2, 0, 1, 4);
    for (int column = 0; column < 4; ++column)
        form->addWidget(new QPushButton(QStringLiteral("Button")), 3, column);
    auto* empty = new QWidget;
    empty->setMinimumSize(600, 300);
    form->addWidget(empty, 4, 0, 1, 4);
    return empty;
}

struct EditorFixture {
    QTemporaryDir folder;
    GrooveStore store{folder.path()};
    EditorFixture() {
        Groove groove = emptyGroove(QStringLiteral("Bench"));
        groove.reshape(groove.timeSignature, 2, 4);
        for (int step = 0; step < groove.stepCount(); ++step) {
            groove.setStep(QStringLiteral("hh"), step, GrooveStep{Stroke::normal, step % 4 == 0});
            if (step % 8 == 4)
                groove.setStep(QStringLiteral("sn"), step, GrooveStep{Stroke::normal, false});
            if (step % 8 == 0 || step % 16 == 10)
                groove.setStep(QStringLiteral("bd"), step, GrooveStep{Stroke::normal, false});
            if (step % 16 == 7)
                groove.setStep(QStringLiteral("sn"), step, GrooveStep{Stroke::ghost, false});
        }
        groove.setStep(QStringLiteral("oh"), 30, GrooveStep{Stroke::normal, false});
        groove.setStep(QStringLiteral("hf"), 31, GrooveStep{Stroke::normal, false});
        store.save(groove);
    }
    GrooveEditorServices services() const {
        GrooveEditorServices given;
        given.store = &store;
        // LilyPond's run is in the background and is not part of opening;
        // a missing one keeps the machine quiet while the figure is taken.
        given.engraving.lilypond = QStringLiteral("/nonexistent/lilypond");
        return given;
    }
};

void BM_OpenEditor(benchmark::State& state) {
    EditorFixture fixture;
    double editor = 0;
    double anchor = 0;
    for (auto _ : state) {
        const double seconds = openAndPaint([&](std::unique_ptr<QWidget>& screen) {
            auto* opened = new GrooveEditorScreen(fixture.services(), QStringLiteral("Bench"));
            screen.reset(opened);
            return static_cast<QWidget*>(opened->gridView());
        });
        anchor += openAndPaint(anchorScreen);
        editor += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["anchor_ms"] = 1000.0 * anchor / double(state.iterations());
    state.counters["ratio"] = editor / anchor;
}
BENCHMARK(BM_OpenEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
} // namespace quintavo
