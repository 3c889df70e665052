#pragma once

#include "PlaybackOptions.h"
#include "catalogue/Pattern.h"

namespace quintavo::cli {

// `render`: the file export would write, played offline through the shipped
// sound font into a WAV file, with a progress bar on stderr when stderr is a
// terminal. The output is handled as OutputFile describes: the audio goes to
// a partial file and takes the output's name only when complete, so a
// failure or Ctrl-C never leaves a partial file. Returns the exit status.
int renderCommand(const Pattern& pattern, const PlaybackOptions& options);

} // namespace quintavo::cli
