// Playing along on an electronic kit. Goals: a stroke's input stamp to the
// kit's change of state ≤ 5 ms median (the display's own refresh excluded),
// the same for its mark on the notation, drawing 64 marks ≤ 1 ms a frame
// (against the plain picture's paint, measured alike), and scoring a
// 30-minute performance with its dynamics, articulation and written
// positions ≤ 100 ms.
#include "catalogue/DataStore.h"
#include "drumkit/DrumSetView.h"
#include "input/PerformanceScoring.h"
#include "input/PlayedNoteQueue.h"
#include "input/PracticeFileStrokes.h"
#include "lesson/ImageView.h"
#include "lesson/NotationMarksLayer.h"
#include "practice/PatternFile.h"
#include "practice/PlayAlong.h"
#include "platform/KeyValueStore.h"

#include "EventLoopWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace quintavo;

qint64 steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const Pattern& groove() {
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                if (PatternFile::lessonBeats(pattern) == 4)
                    return pattern;
    static const Pattern none;
    return none;
}

// The whole path after the input's thread: the note posted with its stamp
// from another thread (as RtMidi's callback posts it), the event loop woken
// by the queue, the scorer's judgement and the kit view's new mark. Each
// iteration is one stroke; the median and the 99th percentile of stamp →
// mark are reported as counters.
void StrokeStampToKitReaction(benchmark::State& state) {
    QTemporaryDir folder;
    KeyValueStore settings(folder.filePath(QStringLiteral("settings.json")));
    PlayAlong playAlong(nullptr, settings, steadyNanoseconds);
    DrumSetView kit;
    kit.resize(800, 627);
    QObject::connect(&playAlong, &PlayAlong::strokeJudged,
                     [&kit](KitPiece piece, StrokeMark, qint64) { kit.showPlayedStroke(piece, PlayedStrokeLook::extra); });
    PlayedNoteQueue queue;
    queue.setSink([&playAlong](const PlayedNote& note) {
        playAlong.notePlayed(note.note, note.velocity, note.stampNanoseconds);
    });
    queue.watch();
    playAlong.start(PatternFile::lesson(groove(), false, 120), 4, false, 120, steadyNanoseconds());

    std::vector<qint64> reactions;
    for (auto _ : state) {
        kit.clearPlayedStrokes();
        std::atomic<qint64> stamp{0};
        std::thread input([&] {
            const qint64 now = steadyNanoseconds();
            stamp.store(now);
            queue.post({49, 100, now, false}); // a crash: judged at once
        });
        // The loop sleeps until the queue's eventfd wakes it, as in the program.
        test::waitUntil([&] { return static_cast<bool>(kit.playedStrokes().look(KitPiece::crash)); }, 10'000);
        reactions.push_back(steadyNanoseconds() - stamp.load());
        input.join();
    }
    std::sort(reactions.begin(), reactions.end());
    state.counters["median_us"] = static_cast<double>(reactions[reactions.size() / 2]) / 1e3;
    state.counters["p99_us"] = static_cast<double>(reactions[reactions.size() * 99 / 100]) / 1e3;
}
BENCHMARK(StrokeStampToKitReaction)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A picture of the notation's size with a map of 64 heads: four bars of
// sixteenths on one line, as a busy two-handed groove has them.
QImage notationLikePicture() {
    QImage picture(2000, 270, QImage::Format_Grayscale8);
    picture.fill(255);
    QPainter painter(&picture);
    for (int line = 0; line < 5; ++line)
        painter.fillRect(0, 110 + line * 21, 2000, 2, Qt::black);
    return picture;
}

NoteHeadMap sixtyFourHeads() {
    NoteHeadMap map;
    for (int index = 0; index < 64; ++index)
        map.heads.append({index / 16, (index % 16) * 120, KitPiece::hiHat, QRect(190 + index * 28, 90, 22, 23)});
    return map;
}

// The same path as the kit's reaction, ending at the notation's mark: the
// judgement placed on the picture and its rectangle handed to the view.
void StrokeStampToNotationMark(benchmark::State& state) {
    QTemporaryDir folder;
    KeyValueStore settings(folder.filePath(QStringLiteral("settings.json")));
    PlayAlong playAlong(nullptr, settings, steadyNanoseconds);
    ImageView view;
    view.resize(1300, 200);
    view.setImage(notationLikePicture());
    NotationMarksLayer layer(&view, &playAlong);
    layer.showMap(sixtyFourHeads(), 1920);
    PlayedNoteQueue queue;
    queue.setSink([&playAlong](const PlayedNote& note) {
        playAlong.notePlayed(note.note, note.velocity, note.stampNanoseconds);
    });
    queue.watch();
    playAlong.start(PatternFile::lesson(groove(), false, 120), 4, false, 120, steadyNanoseconds());

    std::vector<qint64> reactions;
    for (auto _ : state) {
        layer.takeStarted();
        std::atomic<qint64> stamp{0};
        std::thread input([&] {
            const qint64 now = steadyNanoseconds();
            stamp.store(now);
            queue.post({49, 100, now, false}); // a crash: an extra stroke, marked at once
        });
        test::waitUntil([&] { return !layer.marks().marks().empty(); }, 10'000);
        reactions.push_back(steadyNanoseconds() - stamp.load());
        input.join();
    }
    std::sort(reactions.begin(), reactions.end());
    state.counters["median_us"] = static_cast<double>(reactions[reactions.size() / 2]) / 1e3;
    state.counters["p99_us"] = static_cast<double>(reactions[reactions.size() * 99 / 100]) / 1e3;
}
BENCHMARK(StrokeStampToNotationMark)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A whole frame of the notation at the lesson screen's size with 64 marks
// (half of them faded, every kind), against the same frame without marks:
// the marks' own cost is the difference.
void DrawSixtyFourMarks(benchmark::State& state) {
    ImageView view;
    view.resize(1300, 200);
    view.setImage(notationLikePicture());
    NotationMarks marks(sixtyFourHeads(), 1920);
    const std::array<StrokeMark, 4> kinds{StrokeMark::onTime, StrokeMark::offTime, StrokeMark::missed,
                                          StrokeMark::extra};
    for (int pass = 0; pass < 2; ++pass)
        for (int index = 0; index < 32; ++index) {
            LiveScorer::Judgement judgement;
            judgement.piece = KitPiece::hiHat;
            judgement.mark = kinds[static_cast<std::size_t>(index % 4)];
            judgement.offsetNanoseconds = (index % 8 < 4 ? -1 : 1) * 30'000'000;
            judgement.written = {0, KitPiece::hiHat, Dynamic::normal, HiHatOpening::unknown,
                                 (pass * 32 + index) / 16, ((pass * 32 + index) % 16) * 120};
            judgement.pass = pass;
            marks.judged(judgement);
        }
    QPixmap frame(view.size());
    view.render(&frame); // the backdrop is made once, as on screen
    qint64 plain = 0;
    qint64 marked = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        view.setMarks(nullptr);
        timer.start();
        view.render(&frame);
        plain += timer.nsecsElapsed();
        view.setMarks(&marks);
        timer.start();
        view.render(&frame);
        const qint64 elapsed = timer.nsecsElapsed();
        marked += elapsed;
        state.SetIterationTime(static_cast<double>(elapsed) / 1e9);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["marks"] = static_cast<double>(marks.marks().size());
    state.counters["plain_us"] = static_cast<double>(plain) / iterations / 1e3;
    state.counters["marked_us"] = static_cast<double>(marked) / iterations / 1e3;
    state.counters["marks_us"] = static_cast<double>(marked - plain) / iterations / 1e3;
    state.counters["ratio"] = static_cast<double>(marked) / static_cast<double>(std::max<qint64>(plain, 1));
}
BENCHMARK(DrawSixtyFourMarks)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Half an hour of a groove at 120 beats per minute, played slightly off
// with a missed and an extra stroke now and then, at velocities around the
// written ones (so dynamics are judged), scored offline.
void ScoreThirtyMinutePerformance(benchmark::State& state) {
    const QByteArray file = PatternFile::lesson(groove(), true, 120);
    const auto practice = PracticeFileStrokes::read(file, 4, true);
    QByteArray performance("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\0", 22);
    QByteArray events;
    qint64 last = 0;
    qint64 count = 0;
    for (const auto& stroke : practice->strokes) {
        ++count;
        if (count % 97 == 0)
            continue;
        const qint64 tick = stroke.tick + (count % 7) - 3 + (count % 89 == 0 ? 120 : 0);
        qint64 delta = std::max<qint64>(tick - last, 0);
        last += delta;
        QByteArray quantity(1, static_cast<char>(delta & 0x7F));
        while ((delta >>= 7) > 0)
            quantity.prepend(static_cast<char>(0x80 | (delta & 0x7F)));
        events += quantity;
        constexpr std::array<char, allKitPieces.size()> generalMidi{36, 38, 37, 42, 44, 48, 43, 51, 53, 49};
        const int velocity = std::clamp<int>(stroke.velocity + static_cast<int>(count % 9) * 4 - 16, 1, 127);
        events += QByteArray("\x99", 1) + generalMidi[static_cast<std::size_t>(stroke.piece)] +
                  static_cast<char>(velocity);
    }
    events += QByteArray("\0\xFF\x2F\0", 4);
    const quint32 length = static_cast<quint32>(events.size());
    for (int i = 0; i < 4; ++i)
        performance[18 + i] = static_cast<char>((length >> (8 * (3 - i))) & 0xFF);
    performance += events;
    state.counters["strokes"] = static_cast<double>(practice->strokes.size());
    std::optional<ScoreSummary> summary;
    for (auto _ : state) {
        summary = PerformanceScoring{}.score(*practice, performance);
        benchmark::DoNotOptimize(summary);
    }
    state.counters["dynamicsJudged"] = summary ? summary->total.dynamics.expected : 0;
    state.counters["positions"] = summary ? static_cast<double>(summary->positions.size()) : 0;
}
BENCHMARK(ScoreThirtyMinutePerformance)->Unit(benchmark::kMillisecond);

} // namespace
