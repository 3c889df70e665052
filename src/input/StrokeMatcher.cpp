/*
 * Pairs written and played strokes within each strike family by listing every pair inside the
 * window and taking them greedily, closest first. Each list is split by family into index lists in
 * time order, so the input vectors stay untouched and the result refers to their positions. A
 * forward-only start index keeps the candidate search to strokes within reach.
 */
#include "StrokeMatcher.h"

#include "input/StrokeQualities.h"

#include <algorithm>
#include <array>

namespace quintavo {

namespace {

struct Candidate {
    qint64 distance = 0;
    qint64 expectedTime = 0;
    qint64 playedTime = 0;
    std::size_t expected = 0;
    std::size_t played = 0;
};

// Builds index lists per strike family; the stable sort keeps input order among strokes at the
// same time.
template <typename Stroke>
std::array<std::vector<std::size_t>, allKitPieces.size()> byPieceInTimeOrder(const std::vector<Stroke>& strokes) {
    std::array<std::vector<std::size_t>, allKitPieces.size()> groups;
    for (std::size_t i = 0; i < strokes.size(); ++i)
        groups[static_cast<std::size_t>(strikeFamily(strokes[i].piece))].push_back(i);
    for (auto& group : groups)
        std::stable_sort(group.begin(), group.end(), [&](std::size_t a, std::size_t b) {
            return strokes[a].nanoseconds < strokes[b].nanoseconds;
        });
    return groups;
}

} // namespace

StrokeMatch matchStrokes(const std::vector<ExpectedStroke>& expected, const std::vector<PlayedStroke>& played,
                         qint64 windowNanoseconds) {
    StrokeMatch match;
    match.playedForExpected.assign(expected.size(), std::nullopt);
    match.expectedForPlayed.assign(played.size(), std::nullopt);
    const auto expectedGroups = byPieceInTimeOrder(expected);
    const auto playedGroups = byPieceInTimeOrder(played);

    std::vector<Candidate> candidates;
    for (std::size_t piece = 0; piece < allKitPieces.size(); ++piece) {
        const std::vector<std::size_t>& expectedOfPiece = expectedGroups[piece];
        const std::vector<std::size_t>& playedOfPiece = playedGroups[piece];
        if (expectedOfPiece.empty() || playedOfPiece.empty())
            continue;
        candidates.clear();
        // Both lists are in time order, so the expected strokes within reach
        // of each played one form a window that only moves forward.
        std::size_t first = 0;
        for (const std::size_t p : playedOfPiece) {
            const qint64 playedTime = played[p].nanoseconds;
            // An expected stroke more than one window before this played stroke is out of reach
            // for every later one too, so `first` never moves back.
            while (first < expectedOfPiece.size() &&
                   expected[expectedOfPiece[first]].nanoseconds < playedTime - windowNanoseconds)
                ++first;
            for (std::size_t i = first; i < expectedOfPiece.size(); ++i) {
                const std::size_t e = expectedOfPiece[i];
                const qint64 expectedTime = expected[e].nanoseconds;
                // Both ends are inclusive: a pair exactly one window apart is still a candidate.
                if (expectedTime > playedTime + windowNanoseconds)
                    break;
                const qint64 offset = playedTime - expectedTime;
                candidates.push_back({offset < 0 ? -offset : offset, expectedTime, playedTime, e, p});
            }
        }
        // Ties fall to the earlier expected time, then the earlier played time, then the indices,
        // so the same input always gives the same pairs.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            if (a.distance != b.distance)
                return a.distance < b.distance;
            if (a.expectedTime != b.expectedTime)
                return a.expectedTime < b.expectedTime;
            if (a.playedTime != b.playedTime)
                return a.playedTime < b.playedTime;
            return a.expected != b.expected ? a.expected < b.expected : a.played < b.played;
        });
        // A pair is taken only if neither stroke is paired yet. Expected at 0 and 100 ms with one
        // played at 60 ms: distances are 60 and 40, so it answers the 100 ms stroke and the 0 ms
        // stroke stays a miss.
        for (const Candidate& candidate : candidates) {
            if (match.playedForExpected[candidate.expected] || match.expectedForPlayed[candidate.played])
                continue;
            match.playedForExpected[candidate.expected] = candidate.played;
            match.expectedForPlayed[candidate.played] = candidate.expected;
        }
    }
    return match;
}

} // namespace quintavo
