#pragma once

#include "PlaybackOptions.h"
#include "catalogue/Pattern.h"

namespace quintavo::cli {

// `export`: writes exactly the MIDI file the program would play, by the
// rules of OutputFile (atomically for files, so a failed write leaves no
// partial file). Returns the exit status.
int exportCommand(const Pattern& pattern, const PlaybackOptions& options);

} // namespace quintavo::cli
