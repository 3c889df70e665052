/*
 * Plans a slowed practice of one pattern: it scales the tempo down and reads the lesson file's
 * strokes to find which limbs strike the weak piece.
 */
#include "WeakSpotPractice.h"

#include "PatternFile.h"
#include "catalogue/Limb.h"
#include "input/PracticeFileStrokes.h"

#include <cmath>

namespace quintavo {

WeakSpotPractice WeakSpotPractice::plan(const QByteArray& lessonFile, qint64 beatsPerBar, qint64 fullTempo,
                                        KitPiece weakPiece) {
    WeakSpotPractice practice;
    practice.fullTempo = fullTempo;
    // A full tempo of 100 gives 80 before PatternFile::limitedTempo applies its bounds.
    practice.practiceTempo =
        PatternFile::limitedTempo(std::llround(static_cast<double>(fullTempo) * tempoPercent / 100.0));
    std::array<bool, 4> strikes{};
    if (const auto strokes = PracticeFileStrokes::read(lessonFile, beatsPerBar, false))
        for (const PracticeFileStrokes::Stroke& stroke : strokes->strokes)
            if (stroke.piece == weakPiece)
                strikes[static_cast<std::size_t>(limbIndex(stroke.limb))] = true;
    const bool any = strikes[0] || strikes[1] || strikes[2] || strikes[3];
    for (std::size_t lane = 0; lane < strikes.size(); ++lane)
        practice.laneLevels[lane] = !any || strikes[lane] ? frontLevel : backLevel;
    // The step is the whole gap, at least 1: for 100 and 80 it is 20.
    practice.trainer = CleanPassTrainer::Settings{std::max<qint64>(fullTempo - practice.practiceTempo, 1), 2,
                                                  practice.practiceTempo, fullTempo};
    return practice;
}

} // namespace quintavo
