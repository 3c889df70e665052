/*
 * Reads a recorded take through TakeReader in blocks of up to 4096 frames and feeds each block
 * both to the level meter and to an OnsetDetector set to the file's rate, collecting the onsets it
 * finishes into a HeardTake. MicrophoneScoring then turns those onsets into heard strokes, with
 * the latency taken off, and hands them together with the practice file's expected strokes to the
 * kit's scoreStrokes. endNanoseconds gives the point past which nothing is judged.
 */
#include "TakeListening.h"

#include "input/StrokeScoring.h"
#include "listening/TakeReader.h"

#include <array>

namespace quintavo {

std::optional<HeardTake> listenToTake(const QByteArray& path, OnsetDetector::Settings detector,
                                      qint64 untilNanoseconds, QString* error) {
    std::optional<TakeReader> reader = TakeReader::open(path, error);
    if (!reader)
        return std::nullopt;
    // The rate must be set before the detector is built, because its constructor derives window,
    // hop, hold and search lengths from it.
    detector.sampleRate = reader->sampleRate();
    OnsetDetector onsets(detector);
    HeardTake take;
    take.sampleRate = reader->sampleRate();
    // Whole seconds and the remainder are converted apart so the product with the rate stays
    // small; e.g. 2.5 s at 48000 Hz gives 2 × 48000 + 500000000 × 48000 / 10⁹ = 96000 + 24000 =
    // 120000 frames.
    const qint64 lastFrame = untilNanoseconds / 1'000'000'000LL * take.sampleRate +
                             untilNanoseconds % 1'000'000'000LL * take.sampleRate / 1'000'000'000LL;
    std::array<float, 4096> block{};
    std::array<HeardOnset, 64> found{};
    while (take.framesHeard < lastFrame) {
        // The last block is cut short at lastFrame, so no frame past the limit is read or fed.
        const int wanted = static_cast<int>(std::min<qint64>(static_cast<qint64>(block.size()), lastFrame - take.framesHeard));
        const int got = reader->readMono(block.data(), wanted);
        // A count of 0 or less means either the end of the file or a read error. reader->error()
        // below tells which.
        if (got <= 0)
            break;
        take.level.feed(block.data(), got);
        const int count = onsets.process(block.data(), got, found.data(), static_cast<int>(found.size()));
        take.onsets.insert(take.onsets.end(), found.begin(), found.begin() + count);
        take.framesHeard += got;
    }
    // A read error discards everything heard so far. The message gives the time it broke off, in
    // seconds to one decimal.
    if (!reader->error().isEmpty()) {
        if (error)
            *error = QStringLiteral("it breaks off after %1 s: %2")
                         .arg(static_cast<double>(take.framesHeard) / take.sampleRate, 0, 'f', 1)
                         .arg(reader->error());
        return std::nullopt;
    }
    // Strokes whose attack fell in the last milliseconds are finished by
    // the silence after them.
    const std::array<float, 1024> silence{};
    // Two 1024-frame passes feed 2048 silent frames, enough to cover the detector's 8 ms hold even
    // at 192000 Hz (1536 frames), which one pass would not.
    for (int pass = 0; pass < 2; ++pass) {
        const int count =
            onsets.process(silence.data(), static_cast<int>(silence.size()), found.data(), static_cast<int>(found.size()));
        take.onsets.insert(take.onsets.end(), found.begin(), found.begin() + count);
    }
    return take;
}

qint64 MicrophoneScoring::endNanoseconds(const PracticeFileStrokes& practice) const {
    // One judging window is added after the last tick's time, so a last stroke up to windowMs late
    // is still inside.
    return practice.file.nanosecondsAt(practice.endTick()) + windowMs * 1'000'000;
}

ScoreSummary MicrophoneScoring::score(const PracticeFileStrokes& practice, const HeardTake& take) const {
    const qint64 window = windowMs * 1'000'000;
    const qint64 end = endNanoseconds(practice);
    std::vector<PlayedStroke> played;
    // The latency goes to heardStrokes in nanoseconds. Strokes at or past end are left out of
    // played.
    for (const HeardStroke& heard : heardStrokes(take.onsets, take.sampleRate, mode, latencyMs * 1'000'000))
        if (heard.stroke.nanoseconds < end)
            played.push_back(heard.stroke);
    // Maps a bar number to its start time in nanoseconds, for scoreStrokes.
    const auto barStart = [&practice](int bar) { return practice.file.nanosecondsAt(practice.barStartTick(bar)); };
    return scoreStrokes(expectedHeardStrokes(practice, mode), played, barStart, window, end,
                        JudgingOptions{heardVelocityThresholds(), {}});
}

} // namespace quintavo
