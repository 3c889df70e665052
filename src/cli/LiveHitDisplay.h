#pragma once

#include "catalogue/Limb.h"

#include <QString>
#include <QtGlobal>
#include <array>

namespace quintavo {

// What `play` shows while the pattern sounds. On a terminal one status line
// is redrawn in place: the bar, and per limb its last note, lit for a blink
// after each hit. Written to a file or a pipe, every hit is a line of its own
// with its time, which scripts can read.
class LiveHitDisplay {
public:
    // The kit lights a hit for at most a tenth of a second.
    static constexpr qint64 blinkMilliseconds = 100;

    // A limb note from the engine, at the given time since play started. The
    // left foot's note 24 starts a pass of the pattern instead.
    void note(Limb limb, int key, qint64 milliseconds);

    // "\rbar   3   LH ● 38   LF · 44   RF ● 36   RH ● 42   00:07"
    QString statusLine(qint64 nowMilliseconds) const;
    // "00:01.250  right hand  42", or "00:02.400  bar 2" for a new pass.
    static QString hitLine(Limb limb, int key, qint64 milliseconds);
    static QString passLine(qint64 pass, qint64 milliseconds);

    qint64 passes() const { return passCount; }

private:
    struct LastHit {
        int key = -1;
        qint64 at = 0;
    };
    std::array<LastHit, 4> lastHits{};
    qint64 passCount = 0;
};

} // namespace quintavo
