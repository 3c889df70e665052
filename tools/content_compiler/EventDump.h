#pragma once

#include "content/CompiledCatalogue.h"

#include <QString>

namespace quintavo {

// A readable timeline of everything a pattern plays, read back from its
// compiled lanes: one line per struck note (tick, position, limb, stroke,
// note, velocity) for the groove and each fill, then the bass line. Content
// authors check their grids with it.
QString dumpPattern(const CompiledPattern& pattern);

} // namespace quintavo
