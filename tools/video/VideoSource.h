#pragma once

#include "content/Diagnostic.h"
#include "catalogue/Limb.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quintavo {

// What a technique video shows; each kind is one drawing in VideoScenes.
enum class VideoScene { strokes, grip, moeller, bassPedal, hiHatPedal, brushes, kit, metronome };

// The versions of a video the player can switch between: the normal one,
// mirrored for left-handed players ("-left") and at half speed ("s").
enum class VideoVariant { normal, leftHanded, halfSpeed };

// The resource name of a variant: the video's base name plus the suffix the
// player looks for.
QString variantResourceName(const QString& baseName, VideoVariant variant);

// One grid line of a video's rhythm: an instrument code of the lesson format
// (or "click" for the metronome), an optional hand, and its steps.
struct VideoVoice {
    QString code;
    std::optional<Limb> limb; // from a ".R" / ".L" suffix
    QString steps;            // without spaces and bar lines
    int line = 0;
};

// A caption shown from the start of a bar (1-based) until the next one.
struct VideoCaption {
    int bar = 1;
    QString text;
};

// One technique video as written in content/videos/<resource name>.video.
struct VideoSource {
    QString file;     // for messages
    QString name;     // the resource base name: the pattern's full name
    QByteArray text;  // the whole source, for the stamp in the encoded file
    QString title;
    VideoScene scene = VideoScene::strokes;
    int tempo = 0;
    int beatsPerBar = 4;
    int bars = 1;
    bool hasLeftVariant = false;
    bool hasSlowVariant = false;
    QStringList poses; // one word per bar, for scenes that change position by bar
    QList<VideoCaption> captions;
    QList<VideoVoice> voices;
    QString sticking; // "R", "L" or rest per step; empty when not written
    int stickingLine = 0;

    QList<VideoVariant> variants() const; // the normal video first
    // The caption of the bar that holds this beat (0-based), or an empty text.
    QString captionAtBar(int bar) const;
};

// Reads one source. Faults go to diagnostics as "file:line: message" and
// give no source.
std::optional<VideoSource> parseVideoSource(const QString& file, const QByteArray& text, Diagnostics* diagnostics);

// Every "*.video" file directly in the folder, sorted by name.
QList<VideoSource> readVideoSources(const QString& folder, Diagnostics* diagnostics);

// Scene names as written after "scene:".
std::optional<VideoScene> sceneFromName(QStringView name);

} // namespace quintavo
