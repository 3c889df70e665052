#pragma once

#include "drumkit/DrumSetFlags.h"

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QTransform>

#include <array>
#include <optional>
#include <vector>

class QPainter;

namespace quintavo {

// The kit as a line drawing seen from the drum stool, slightly from above:
// hi-hat, snare, rack tom, bass drum, floor tom and ride on a floor outline.
// Struck parts are filled red and a stick or brush shows the hand that plays
// them. Lines are 3 points wide (the red snare rim 4) whatever the frame's
// size; the floor outline reaches past the frame's left, right and bottom.
class DrumSetDrawing {
public:
    static void drawDrumSet(QPainter& painter, const QRectF& frame, const DrumSetFlags& flags,
                            bool isDarkMode);

    // Where the drawing of `after` can differ from that of `before`, in the
    // painter's coordinates: what a view repaints when the struck parts
    // change. Empty when nothing does.
    static QRectF changedArea(const QRectF& frame, const DrumSetFlags& before, const DrumSetFlags& after);
    // How a part group's board area lands in the frame: whole points, as the
    // drawing places it, so that marks drawn over the kit line up with it.
    static QTransform groupTransform(const QRectF& frame, const QRectF& area);

    // The same drawing for a view that redraws it at every hit. Antialiased
    // outlines cost nearly all of a redraw and hardly ever change, so the
    // outlines are kept as pictures in device pixels and only the struck
    // parts are painted afresh between them, in the drawing's own order. The
    // pictures are remade when the frame, the device pixel ratio, the painter's
    // placement on its device or the appearance changes; at most one set is
    // kept (each pedal layer in its two states). Painters that do not paint
    // pixels straight onto a raster device get the plain drawing.
    class Cache {
    public:
        void draw(QPainter& painter, const QRectF& frame, const DrumSetFlags& flags, bool isDarkMode);

        // Pictures held now, for tests of the bound on the cache.
        int pictureCount() const;

    private:
        struct Piece {
            QPoint devicePosition;
            QImage image;
        };
        using Pieces = std::vector<Piece>;

        // Everything the pictures depend on besides the pedal states.
        struct Key {
            QRectF frame;
            QTransform deviceTransform;
            bool isDarkMode = false;
            bool operator==(const Key&) const = default;
        };

        static constexpr int layerCount = 6;

        const Pieces& layerPieces(int layer, bool variant);

        std::optional<Key> key;
        std::array<std::array<std::optional<Pieces>, 2>, layerCount> layers;
    };
};

} // namespace quintavo
