/*
 * Formats the running FluidSynth and Qt versions as two newline-terminated lines.
 */
#include "LibraryVersions.h"

#include <QtGlobal>
#include <fluidsynth.h>

namespace quintavo {

QString libraryVersionLines() {
    return QStringLiteral("FluidSynth %1\nQt %2\n")
        .arg(QString::fromLatin1(fluid_version_str()), QString::fromLatin1(qVersion()));
}

} // namespace quintavo
