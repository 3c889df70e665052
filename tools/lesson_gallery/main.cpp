// Writes the lesson screen as PNG files for review: each size (1280 × 800,
// 800 × 600) in light and dark, idle and playing (kit lit, marker drawn).
// Usage: quintavo-lesson-gallery FOLDER [PATTERN]
#include "catalogue/DataStore.h"
#include "drumkit/DrumSetView.h"
#include "lesson/LessonViewController.h"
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
    QTemporaryDir scratch;
    quintavo::KeyValueStore settings(scratch.filePath(QStringLiteral("settings.json")));
    quintavo::ProgressStore store(settings, quintavo::DataStore::shared());
    store.registerDefaultSettings();
    store.setPracticeTimer(5);
    store.setPracticeTempoIncrement(12);
    // Nothing is played: the pictures show the screen idle and a moment of
    // playback drawn by hand.
    quintavo::AudioPlayback engine;
    const QPalette light = QApplication::palette();
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkPalette() : light);
        quintavo::Appearance::shared().force(dark);
        for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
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
            lesson.playbackProgressView->setBarCycleCompletion(0.37);
            lesson.practiceTimerLabel->setText(QStringLiteral("04:21"));
            lesson.practiceTimerLabel->show();
            lesson.grab().save(base + QStringLiteral("-playing.png"));
        }
    }
    return 0;
}
