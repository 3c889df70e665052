#pragma once

#include "PracticePlayer.h"
#include "PracticeSession.h"

#include <QString>
#include <QVariantMap>

#include <functional>

class QObject;

namespace quintavo {

class KeyValueStore;
class LessonClock;
class PlaybackEngine;
class PlayAlong;
class ProgressStore;

// What a practice screen is given by the program that makes it: the
// engine, the stores, and where its results go. Made once at start-up and
// handed to every lesson screen and fills player; tests give their own.
struct PracticeServices {
    PlaybackEngine* engine = nullptr;
    // Null: each screen keeps time on the event loop.
    LessonClock* clock = nullptr;
    ProgressStore* store = nullptr;
    // The per-user settings the output offer writes its choice to; null:
    // no other output is offered.
    KeyValueStore* settings = nullptr;
    // Makes the kit scorer for a screen; empty: nothing is scored.
    std::function<PlayAlong*(QObject* parent)> makePlayAlong;
    // Where each finished playback goes (the practice journal).
    std::function<void(const PracticeSession& session)> recordSession;
    // A pattern's best clean tempo (Pattern::fullName), from the journal;
    // empty: none is shown.
    std::function<std::optional<qint64>(const QString& patternIdentifier)> bestCleanTempo;
    // Where "Pattern Played" goes (the analytics client).
    std::function<void(const QString& signal, const QVariantMap& parameters)> analytics;
    // Writes the practice file; empty: the private song file.
    PracticePlayer::SongWriter writeSong;
};

} // namespace quintavo
