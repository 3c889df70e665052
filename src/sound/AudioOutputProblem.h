#pragma once

#include <QString>
#include <optional>

namespace quintavo {

// Why the engine has no audio output: the driver, the reason in words, and
// the driver that opens instead, if one does. Said once, as "No audio
// output: <driver>: <reason>", and offered to the user.
struct AudioOutputProblem {
    QString driver;
    QString reason;
    std::optional<QString> nextDriver;
    // False: playback could not start; true: the output went away while
    // playing and the engine stopped.
    bool whilePlaying = false;

    // "<driver>: <reason>", what follows "No audio output: ".
    QString detail() const { return driver + QStringLiteral(": ") + reason; }
};

} // namespace quintavo
