#pragma once

#include "catalogue/KitPiece.h"

#include <QRectF>

#include <array>
#include <optional>

class QPainter;

namespace quintavo {

// How the kit shows a stroke from the drummer's own kit, over the lesson's
// red hits: a green fill within ±15 ms of its note, amber beyond, a grey
// ring for a stroke the lesson did not ask for, and a dashed outline around
// the piece the drummer missed.
enum class PlayedStrokeLook { onTime, offTime, extra, missed };

// The marks shown now, one per piece (the latest wins), and their drawing.
class PlayedStrokeMarks {
public:
    // Played strokes blink like hits; a miss stays a little longer, as it
    // is the one the drummer did not see coming.
    static constexpr double playedSeconds = 0.15;
    static constexpr double missedSeconds = 0.4;

    // Shows the mark; returns its serial, which clear() needs so that an
    // older mark's clearing cannot put out a newer one.
    unsigned show(KitPiece piece, PlayedStrokeLook look);
    // Puts the piece's mark out if it is still the one with that serial.
    bool clear(KitPiece piece, unsigned serial);
    void clearAll();

    std::optional<PlayedStrokeLook> look(KitPiece piece) const;
    bool isEmpty() const;

    // Draws the marks over the kit drawn into `frame`.
    void draw(QPainter& painter, const QRectF& frame, bool isDarkMode) const;

private:
    struct Mark {
        PlayedStrokeLook look = PlayedStrokeLook::onTime;
        unsigned serial = 0;
    };
    std::array<std::optional<Mark>, allKitPieces.size()> marks;
    unsigned nextSerial = 1;
};

} // namespace quintavo
