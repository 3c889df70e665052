#pragma once

#include "content/CompiledCatalogue.h"

#include <QByteArray>

namespace quintavo {

// The catalogue as an XML property list: every dictionary's keys in
// identifier order, tabs for indentation, a newline at the end; the same
// catalogue always gives the same bytes.
QByteArray catalogueXml(const CompiledCatalogue& catalogue);

} // namespace quintavo
