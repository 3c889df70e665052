#pragma once

#include <QString>

namespace quintavo {

// The lines --version prints under the program's own: the FluidSynth and Qt
// this process runs with. They are read at run time, not at build time,
// because a distribution upgrade swaps the libraries under an installed
// program and a report of a sound or drawing fault needs the ones in use.
QString libraryVersionLines();

} // namespace quintavo
