/*
 * Sets up microphone scoring from the score options, listens to the recorded take up to the end of
 * the practice file plus any positive latency, and scores what was heard. A take that cannot be
 * read, or is silent, yields nothing and a message.
 */
#include "ScoreAudioTake.h"

#include "CommandResult.h"
#include "listening/TakeListening.h"

#include <QFile>

namespace quintavo::cli {

std::optional<ScoreSummary> scoreAudioTake(const ScoreOptions& options, const PracticeFileStrokes& practice,
                                           QString* error) {
    MicrophoneScoring scoring;
    scoring.windowMs = options.windowMs;
    scoring.latencyMs = options.latencyMs;
    // --pad takes precedence over --by-band, though parsing already refuses the two together. With
    // neither, the mode is anyPiece.
    scoring.mode = options.pad ? HearingMode::pad : options.byBand ? HearingMode::byBand : HearingMode::anyPiece;
    // A late input hears the end of the file later still.
    const qint64 until = scoring.endNanoseconds(practice) + std::max<qint64>(0, options.latencyMs) * 1'000'000;
    QString why;
    const std::optional<HeardTake> take = listenToTake(options.audioPath, OnsetDetector::Settings{}, until, &why);
    const QString shown = QFile::decodeName(options.audioPath);
    if (!take) {
        *error = why.startsWith(QLatin1String("can't read")) ? why
                                                              : QStringLiteral("%1 cannot be scored: %2").arg(shown, why);
        return std::nullopt;
    }
    if (take->level.isSilent()) {
        *error = QStringLiteral("%1 cannot be scored: %2").arg(shown, silentInputText());
        return std::nullopt;
    }
    if (take->level.isTooLoud())
        report(succeeded, QStringLiteral("%1: %2").arg(shown, tooLoudInputText()));
    return scoring.score(practice, *take);
}

} // namespace quintavo::cli
