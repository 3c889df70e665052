// Writes the lesson screen as PNG files for review: each size (1280 × 800,
// 800 × 600) in light and dark, idle and playing (kit lit, marker drawn),
// and at 1366 × 768 and 800 × 600 the notation marked by a played-along take
// (the last pass faded, the current one half judged, an extra stroke) and
// then its weak spots.
// Usage: quintavo-lesson-gallery FOLDER [PATTERN]
#include "catalogue/DataStore.h"
#include "drumkit/DrumSetView.h"
#include "lesson/ImageView.h"
#include "lesson/LessonViewController.h"
#include "lesson/NotationMarksLayer.h"
#include "practice/PatternFile.h"
#include "lesson/PlaybackProgressView.h"
#include "platform/KeyValueStore.h"
#include "platform/widgets/Appearance.h"
#include "progress/ProgressStore.h"
#include "sound/AudioPlayback.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPalette>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>

namespace {

// Sets six colour roles. Every other role keeps the value of a default-constructed QPalette.
QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(28, 28, 30));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(18, 18, 18));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor(44, 44, 46));
    palette.setColor(QPalette::ButtonText, Qt::white);
    return palette;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: quintavo-lesson-gallery FOLDER [PATTERN]\n");
        return 2;
    }
    const QString folder = arguments[1];
    QDir().mkpath(folder);
    // Settings go to a scratch file that is removed when main returns, so the gallery reads and
    // writes no settings of its own elsewhere.
    QTemporaryDir scratch;
    quintavo::KeyValueStore settings(scratch.filePath(QStringLiteral("settings.json")));
    quintavo::ProgressStore store(settings, quintavo::DataStore::shared());
    // The defaults are registered first, and then the practice timer and the tempo increment are
    // set to 5 and 12 on top of them.
    store.registerDefaultSettings();
    store.setPracticeTimer(5);
    store.setPracticeTempoIncrement(12);
    // Nothing is played: the pictures show the screen idle and a moment of
    // playback drawn by hand.
    quintavo::AudioPlayback engine;
    // Kept from before the first setPalette, so that the light pass uses the application's own
    // palette.
    const QPalette light = QApplication::palette();
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkPalette() : light);
        quintavo::Appearance::shared().force(dark);
        for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
            // Each picture pair gets a fresh controller, so hits, the progress marker and the
            // timer label drawn for one size don't carry over into the next.
            quintavo::PracticeServices services;
            services.engine = &engine;
            services.store = &store;
            quintavo::LessonViewController lesson(services);
            // A pattern name the data store doesn't find leaves the controller's own pattern in
            // place, without a message.
            if (arguments.size() > 2) {
                if (const quintavo::Pattern* pattern = quintavo::DataStore::shared().patternNamed(arguments[2]))
                    lesson.pattern = *pattern;
            }
            lesson.resize(size);
            lesson.show();
            // Lets the shown window lay itself out before the first grab.
            QApplication::processEvents();
            const QString base = QStringLiteral("%1/lesson-%2x%3-%4")
                                     .arg(folder)
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            lesson.grab().save(base + QStringLiteral("-idle.png"));
            // A moment of playback, drawn without sound.
            lesson.drumSetView->showHit(quintavo::Limb::rightHand, 42, lesson.pattern.name());
            lesson.drumSetView->showHit(quintavo::Limb::leftHand, 38, lesson.pattern.name());
            lesson.drumSetView->showHit(quintavo::Limb::rightFoot, 36, lesson.pattern.name());
            // Puts the progress marker 37 % of the way through the bar cycle.
            lesson.playbackProgressView->setBarCycleCompletion(0.37);
            lesson.practiceTimerLabel->setText(QStringLiteral("04:21"));
            lesson.practiceTimerLabel->show();
            lesson.grab().save(base + QStringLiteral("-playing.png"));
        }
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            quintavo::PracticeServices services;
            services.engine = &engine;
            services.store = &store;
            quintavo::LessonViewController lesson(services);
            if (arguments.size() > 2) {
                if (const quintavo::Pattern* pattern = quintavo::DataStore::shared().patternNamed(arguments[2]))
                    lesson.pattern = *pattern;
            }
            lesson.resize(size);
            lesson.show();
            QApplication::processEvents();
            // The judgements a take would place, handed in by hand.
            quintavo::NotationMarksLayer layer(lesson.notationImage, nullptr);
            layer.showPicture(lesson.pattern.fullName(),
                              static_cast<int>(quintavo::PatternFile::lessonBeats(lesson.pattern)) * 480);
            const quintavo::NoteHeadMap map = quintavo::NoteHeadMaps().mapFor(lesson.pattern.fullName());
            quintavo::ScoreSummary summary;
            // Pass 0 judges every head. Pass 1 stops after the head at index size/2, so the
            // current pass is about half judged: with 10 heads it judges indices 0 to 5.
            for (int pass = 0; pass < 2; ++pass) {
                for (qsizetype index = 0; index < map.heads.size(); ++index) {
                    if (pass == 1 && index > map.heads.size() / 2)
                        break;
                    const quintavo::NoteHead& head = map.heads[index];
                    quintavo::LiveScorer::Judgement judgement;
                    judgement.piece = head.piece;
                    judgement.pass = pass;
                    judgement.written.piece = head.piece;
                    judgement.written.passBar = head.bar;
                    judgement.written.tickInBar = head.tick;
                    // kind = (7 × index + 3 × pass) mod 6: 0 is missed, 1 and 2 are off time, 3 to
                    // 5 are on time. Pass 0 runs missed, off, off, on, on, on. The offset is −28
                    // ms for kind 1 and +33 ms for every other kind.
                    const int kind = static_cast<int>((index * 7 + pass * 3) % 6);
                    judgement.mark = kind == 0 ? quintavo::StrokeMark::missed
                                     : kind < 3 ? quintavo::StrokeMark::offTime
                                                : quintavo::StrokeMark::onTime;
                    judgement.offsetNanoseconds = (kind == 1 ? -28 : 33) * 1'000'000;
                    layer.judged(judgement);
                    // Only the faded pass feeds the summary. Each position takes the head's bar
                    // plus one. Missed heads carry 0 and 3 in the next two fields and the rest
                    // carry 3 and 0, with a value of −28, 33 or 4.
                    if (pass == 0)
                        summary.positions.push_back({head.bar + 1, head.tick, head.piece, kind == 0 ? 0 : 3,
                                                     kind == 0 ? 3 : 0, kind == 1 ? -28.0 : kind == 2 ? 33.0 : 4.0,
                                                     0, 0});
                }
            }
            // The extra snare stroke belongs to pass 1 at tick 600 with no written bar. It is
            // added only when the map has heads, so a pattern without a note-head map gets no
            // marks at all.
            if (!map.heads.isEmpty()) {
                quintavo::LiveScorer::Judgement extra;
                extra.piece = quintavo::KitPiece::snare;
                extra.mark = quintavo::StrokeMark::extra;
                extra.pass = 1;
                extra.written.tickInBar = 600;
                layer.judged(extra);
            }
            const QString base = QStringLiteral("%1/lesson-%2x%3-%4")
                                     .arg(folder)
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            lesson.grab().save(base + QStringLiteral("-marked.png"));
            layer.takeStarted();
            layer.showWeakSpots(summary);
            lesson.grab().save(base + QStringLiteral("-weakspots.png"));
        }
    }
    return 0;
}
