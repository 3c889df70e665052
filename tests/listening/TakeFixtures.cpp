/*
 * Builds the made-up takes the listening tests use and scores what a detector heard in them.
 * Sound-font strokes are rendered once per limb, note and rate, and kept for the life of the
 * process. buildTake walks a pattern's written strokes, drops whole instants, shifts the rest,
 * adds unasked snares, mixes everything through a Room and records the distinct planted times.
 * compare matches heard times to those planted, greedily, within 20 ms.
 */
#include "TakeFixtures.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace quintavo::test {

namespace {

// Gains by the note's kind of stroke: accents, ghosts and the rest.
double gainOfNote(int note) {
    switch (note) {
    case 40:
        return 1.0;
    case 52:
        return 0.3;
    default:
        return 0.6;
    }
}

// The sound font's strokes, rendered once per process and brought to the
// take's rate (linear interpolation: a drum at 48 kHz sounds as it does at
// 44.1 kHz, not a semitone and a half higher).
const StrokeSample& sampleFor(Limb limb, int note, int sampleRate) {
    // std::map nodes never move on insert, so references handed out earlier stay valid as more
    // rates are added.
    static std::map<std::tuple<int, int, int>, StrokeSample> rendered;
    const auto key = std::tuple{static_cast<int>(limb), note, sampleRate};
    auto found = rendered.find(key);
    if (found == rendered.end()) {
        StrokeSample sample = renderedStroke(limb, note);
        if (sample.sampleRate != sampleRate) {
            // Source frames per output frame: 44.1 kHz brought to 48 kHz gives 0.91875, so the
            // result is about 48000/44100 times longer.
            const double step = static_cast<double>(sample.sampleRate) / sampleRate;
            std::vector<float> resampled;
            // Stops while at + 1 is still inside, so samples[i + 1] is always in range.
            for (double at = 0; at + 1 < static_cast<double>(sample.samples.size()); at += step) {
                const auto i = static_cast<std::size_t>(at);
                const auto fraction = static_cast<float>(at - static_cast<double>(i));
                // A weighted mix of the two neighbours: at = 2.25 takes 75 % of sample 2 and 25 %
                // of sample 3.
                resampled.push_back(sample.samples[i] * (1 - fraction) + sample.samples[i + 1] * fraction);
            }
            sample.samples = std::move(resampled);
            sample.sampleRate = sampleRate;
        }
        found = rendered.emplace(key, std::move(sample)).first;
    }
    return found->second;
}

} // namespace

const std::vector<TakeRecipe>& takeRecipes() {
    static const std::vector<TakeRecipe> recipes{
        {"SingleStrokeRollOnAPad", "Rudiments", 0, 100, true, 12, 9, 3, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 2},
        {"DiddlesOnAPadFastAndEarly", "Rudiments", 1, 140, true, -8, 7, 2, 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1,
         3},
        {"RockGrooveOnAKit", "Rock & Pop", 0, 100, false, 20, 8, 2, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 2},
    };
    // The first recipe is also the take the live and block-size tests reuse.
    return recipes;
}

BuiltTake buildTake(const TakeRecipe& recipe, const Room& room) {
    const Pattern& pattern = firstPatternOf(QString::fromUtf8(recipe.genre), recipe.subGenre);
    const std::vector<WrittenStroke> written = writtenStrokes(pattern, recipe.tempo, true, recipe.bars);
    BuiltTake take;
    take.sampleRate = recipe.sampleRate;
    std::vector<PlantedStroke> planted;
    std::vector<double> times;   // instants played, shifted
    std::vector<double> missing; // instants removed, as written
    int instant = 0;
    double lastWritten = -1;
    for (const WrittenStroke& stroke : written) {
        // Pad takes keep only hand strokes; feet are dropped.
        if (recipe.pad && stroke.limb != Limb::leftHand && stroke.limb != Limb::rightHand)
            continue;
        // Strokes of one instant are removed together: one of them alone
        // would still be heard.
        if (stroke.milliseconds != lastWritten) {
            ++instant;
            lastWritten = stroke.milliseconds;
            // A removeEvery of zero or less removes nothing.
            if (recipe.removeEvery > 0 && instant % recipe.removeEvery == 0) {
                ++take.removed;
                missing.push_back(stroke.milliseconds);
            }
        }
        // Skips every stroke that shares a removed instant, not only the first one.
        if (!missing.empty() && missing.back() == stroke.milliseconds)
            continue;
        const double at = stroke.milliseconds + recipe.shiftMs;
        // On a pad every stroke sounds as the same left-hand note 38 sample.
        const StrokeSample& sample = recipe.pad ? sampleFor(Limb::leftHand, 38, recipe.sampleRate)
                                                : sampleFor(stroke.limb, stroke.note, recipe.sampleRate);
        planted.push_back({at, &sample, gainOfNote(stroke.note)});
        // times holds one entry per played instant, in the order written, for placing extras.
        if (times.empty() || times.back() != at)
            times.push_back(at);
    }
    // Extras: 45 ms after a played stroke, a snare nobody asked for, where
    // no removed stroke lies within the matching window (it would take the
    // extra as a late hit) and the next stroke is further than its own.
    const StrokeSample& extra = sampleFor(Limb::leftHand, 38, recipe.sampleRate);
    // Spreads the extras along the take: 60 instants and 3 extras give step 15, so instants 15, 30
    // and 45 are tried first.
    const std::size_t step = std::max<std::size_t>(1, times.size() / static_cast<std::size_t>(recipe.extras + 1));
    // Starting at 1 and stopping before the last instant keeps times[i + 1] in range.
    for (std::size_t i = 1; i + 1 < times.size() && take.added < recipe.extras; ++i) {
        if (i % step != 0)
            continue;
        const double at = times[i] + 45;
        const bool nearMissing = std::any_of(missing.begin(), missing.end(), [&](double written) {
            // A removed instant within 110 ms, after the same shift, rules the extra out.
            return std::abs(written + recipe.shiftMs - at) < 110;
        });
        // The next played instant must also lie at least 55 ms after the extra.
        if (nearMissing || times[i + 1] - at < 55)
            continue;
        planted.push_back({at, &extra, 0.6});
        ++take.added;
    }
    for (const PlantedStroke& stroke : planted)
        take.plantedMs.push_back(stroke.milliseconds);
    std::sort(take.plantedMs.begin(), take.plantedMs.end());
    // Planted times within 0.5 ms merge, so strokes of one instant count as one expected onset.
    take.plantedMs.erase(std::unique(take.plantedMs.begin(), take.plantedMs.end(),
                                     [](double a, double b) { return std::abs(a - b) < 0.5; }),
                         take.plantedMs.end());
    // The take runs one second past the last written stroke, even when a pad take dropped that
    // stroke.
    take.seconds = (written.empty() ? 0 : written.back().milliseconds / 1000) + 1.0;
    take.samples = mixedTake(planted, recipe.sampleRate, take.seconds, room);
    return take;
}

DetectionFigures compare(const std::vector<double>& plantedMs, const std::vector<double>& heardMs) {
    // Each heard time can be matched to at most one planted stroke.
    std::vector<bool> taken(heardMs.size(), false);
    int found = 0;
    double errorSum = 0;
    double worst = 0;
    // Planted strokes claim their nearest untaken heard time in order: planted 100 ms with heard
    // 95 and 112 takes 95, an error of −5 ms.
    for (const double planted : plantedMs) {
        std::size_t best = heardMs.size();
        for (std::size_t i = 0; i < heardMs.size(); ++i)
            if (!taken[i] && std::abs(heardMs[i] - planted) <= 20 &&
                (best == heardMs.size() || std::abs(heardMs[i] - planted) < std::abs(heardMs[best] - planted)))
                best = i;
        if (best == heardMs.size())
            continue;
        taken[best] = true;
        ++found;
        errorSum += heardMs[best] - planted;
        worst = std::max(worst, std::abs(heardMs[best] - planted));
    }
    // Both percentages are over the planted count, so plantedMs must not be empty, and the false
    // percentage can exceed 100.
    const auto planted = static_cast<double>(plantedMs.size());
    // The mean error is signed, positive when strokes are heard late; worst is the largest
    // absolute error.
    return {100.0 * found / planted, 100.0 * static_cast<double>(heardMs.size() - static_cast<std::size_t>(found)) / planted,
            found > 0 ? errorSum / found : 0, worst};
}

} // namespace quintavo::test
