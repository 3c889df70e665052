#pragma once

#include <QString>

namespace quintavo::cli {
class OutputFile;
}

namespace quintavo::cli {

// Exit statuses: 1 when the world got in the way (an output that cannot be
// written, no audio device), 2 when the command line itself was wrong, 130
// when the user interrupted a render.
inline constexpr int succeeded = 0;
inline constexpr int failed = 1;
inline constexpr int usageError = 2;
inline constexpr int interrupted = 130;

// Prints "quintavo-cli: <message>" on stderr and returns the status.
int report(int status, const QString& message);

// A command's closing line ("Wrote …"): on stdout, unless the file itself
// went there.
void statusLine(const OutputFile& output, const QString& line);

// Routes FluidSynth's own diagnostics: dropped unless verbose, and then on
// stderr, never mixed into a command's normal output.
void setVerbose(bool verbose);

// Ctrl-C and SIGTERM set a flag instead of killing the process, so a render
// can remove its unfinished file and play can stop the synthesizer cleanly.
void catchInterruptions();
bool wasInterrupted();

} // namespace quintavo::cli
