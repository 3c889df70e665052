#pragma once

#include "catalogue/KitPiece.h"
#include "practice/CleanPassTrainer.h"

#include <QByteArray>

#include <array>

namespace quintavo {

// "Practise this": the pattern again at 80 % of its tempo with the lanes
// that play the weak piece in front (the others softer), until two clean
// passes in a row bring it back to the full tempo. The climb is the
// clean-pass trainer's, with one step from the slow tempo to the full one;
// a pass with a miss cannot take it below the slow tempo.
struct WeakSpotPractice {
    static constexpr int tempoPercent = 80;
    static constexpr int frontLevel = 127;
    static constexpr int backLevel = 56;

    qint64 fullTempo = 0;
    qint64 practiceTempo = 0;
    std::array<int, 4> laneLevels{}; // left hand, left foot, right foot, right hand
    CleanPassTrainer::Settings trainer;

    // `lessonFile`: the pattern's practice file (its lanes say which limbs
    // strike the piece), counted in `beatsPerBar`. A piece no lane strikes
    // leaves every lane in front.
    static WeakSpotPractice plan(const QByteArray& lessonFile, qint64 beatsPerBar, qint64 fullTempo,
                                 KitPiece weakPiece);
};

} // namespace quintavo
