#pragma once

#include "Groove.h"
#include "catalogue/Pattern.h"
#include "catalogue/UserGrooveIdentity.h"
#include "platform/Result.h"

#include <QString>

namespace quintavo {

QString userGrooveIdentifier(const QString& grooveName);

// The groove compiled the way the content compiler compiles a catalogue
// lesson: the same lanes, velocities, grace notes and bar marker. Fails
// with the compiler's own words (a limb asked to strike twice at once, an
// instrument a hand cannot play).
Result<Pattern> groovePattern(const Groove& groove);

} // namespace quintavo
