#pragma once

#include <QString>

namespace quintavo {

// A notation picture's left-handed twin: the same music with the sticking's
// R and L swapped. Only pictures that show a sticking row have one.
QString leftHandedPictureName(const QString& name);

// The picture a screen shows for `name`: the left-handed twin for a
// left-handed drummer when it ships, else the picture itself.
QString notationPictureName(const QString& name, bool leftHanded);

} // namespace quintavo
