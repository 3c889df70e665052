#pragma once

#include "catalogue/Pattern.h"
#include "grooves/GrooveStore.h"

#include <QStringList>
#include <optional>

namespace quintavo::cli {

// A pattern the command line names: a catalogue lesson first (by any name
// `list` prints), else one of the user's grooves by its name or its
// identifier ("~~Name", which reaches a groove named like a lesson).
// Nothing, with the message to print, when neither has that name or the
// groove cannot be read or played.
struct NamedPattern {
    std::optional<Pattern> pattern;
    QString error;
};
NamedPattern patternOrGroove(const GrooveStore& grooves, const QString& name);

// `grooves`: the user's grooves, one line each (name, tempo, time, bars,
// difficulty); a line saying where they would be when there are none.
int groovesCommand(const GrooveStore& grooves, const QStringList& arguments);

// `import FILE.mid|FILE.drums [--name N] [--grid 16]`: a Standard MIDI
// File's drum track or a lesson file as a new groove, and what was dropped.
int importCommand(const GrooveStore& grooves, const QStringList& arguments);

} // namespace quintavo::cli
