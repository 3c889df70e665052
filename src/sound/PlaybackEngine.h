#pragma once

#include "AudioOutputProblem.h"
#include "ChannelSwitches.h"
#include "PlaybackSession.h"
#include "platform/Result.h"

#include <QString>

#include <memory>
#include <optional>

namespace quintavo {

struct AudioDriverSelection;

// Why a play did not start: the console line it printed ("❌ …") and, when
// no audio output could be opened, which output and what to offer instead.
struct PlayFailure {
    QString reason; // the console line
    std::optional<AudioOutputProblem> outputProblem;

    // What to tell the user: "No audio output: <driver>: <reason>" when the
    // output failed, else what did (a missing or broken sound font is not a
    // missing output).
    QString userText() const;
};

// What the practice player, the settings' test sound and the command line
// need of an engine: a play that hands back its own session. The program's
// engine is AudioPlayback; tests use one that plays nothing.
class PlaybackEngine {
public:
    virtual ~PlaybackEngine() = default;

    // Starts the file from its beginning with the six channel flags (true:
    // heard). The session running before, if any, ends first. `output`
    // overrides the chosen audio output.
    virtual Result<std::shared_ptr<PlaybackSession>, PlayFailure>
    play(const QString& path, const ChannelFlags& enabled, const AudioDriverSelection* output = nullptr) = 0;

    virtual EngineState state() const = 0;
};

} // namespace quintavo
