#pragma once

namespace quintavo {

// What the kit drawing shows struck, in the order the drawing takes them.
// Each flag is true while that piece is lit; `hiHatFoot` is the held pedal.
struct DrumSetFlags {
    bool hiHatRight = false;
    bool hiHatLeft = false;
    bool hiHatFoot = false;
    bool snareRight = false;
    bool snareRightRim = false;
    bool snareRightBrush = false;
    bool snareLeftBrush = false;
    bool snareLeft = false;
    bool snareClick = false;
    bool ride = false;
    bool rideBell = false;
    bool isBassDrumDown = false;
    bool tomLeft = false;
    bool tomRight = false;
    bool floorTomLeft = false;
    bool floorTomRight = false;

    bool operator==(const DrumSetFlags&) const = default;
};

} // namespace quintavo
