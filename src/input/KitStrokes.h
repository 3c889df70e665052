#pragma once

#include "input/InputNoteMap.h"
#include "input/Strokes.h"

#include <QMap>

#include <optional>

namespace quintavo {

// Turns what a kit sends (note-ons and the hi-hat pedal's controller 4)
// into played strokes, and keeps what it learns about the kit on the way:
// whether velocities vary, whether the pedal's position or an open hi-hat
// note ever came, which notes strike no piece. Live input and recorded
// performances go through the same reader, so both judge alike.
class KitStrokes {
public:
    explicit KitStrokes(InputNoteMap noteMap = {}) : map(std::move(noteMap)) {}

    // A pedal position: 0 up (open) … 127 down (closed).
    void pedalMoved(int value);
    // The stroke the note plays, or nothing for an ignored or unmapped note.
    std::optional<PlayedStroke> note(int note, int velocity, qint64 nanoseconds);

    // What the strokes so far cannot be judged on.
    JudgementLimits limits() const;

    // A kit that sends at least this many strokes, all at one velocity, has
    // no dynamics (fewer might be a drummer playing evenly).
    static constexpr int evenVelocityEvidence = 8;
    // A pedal above this is down far enough to close the hi-hat.
    static constexpr int pedalClosedFrom = 64;

private:
    InputNoteMap map;
    std::optional<int> pedal;
    bool openNoteSeen = false;
    bool hiHatPlayed = false;
    int strokeCount = 0;
    int firstVelocity = 0;
    bool velocityVaries = false;
    QMap<int, int> unmapped; // note → strokes left out
};

} // namespace quintavo
