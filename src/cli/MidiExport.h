#pragma once

#include "sound/ClickOptions.h"

#include "catalogue/Pattern.h"

#include <QByteArray>

#include <optional>

namespace quintavo {

// What the lesson and fills screens would play for a pattern, as a file.
struct MidiExportRequest {
    qint64 tempo = 0;            // 0: the pattern's own tempo; otherwise 30 to 300
    bool countIn = true;         // lesson playback only; fills always count in
    std::optional<qint64> fill;  // 1-based fill number: play as the fills screen does
    // Bars per fills cycle (1, 2, 4 or 8, no shorter than the pattern);
    // nothing: what the fills screen selects first for the pattern.
    std::optional<int> loopBars;
    // How the click is shaped, as the practice player's stored options do.
    ClickOptions click;
};

// The file's bytes, or nothing with a message in `error`.
std::optional<QByteArray> exportMidi(const Pattern& pattern, const MidiExportRequest& request, QString* error);

} // namespace quintavo
