/*
 * Picks the notation picture a screen shows, preferring the left-handed twin when the bundle holds
 * it.
 */
#include "NotationPictureNames.h"

#include "platform/Bundle.h"

namespace quintavo {

QString leftHandedPictureName(const QString& name) {
    return name + QStringLiteral(" left");
}

QString notationPictureName(const QString& name, bool leftHanded) {
    if (!leftHanded)
        return name;
    const QString left = leftHandedPictureName(name);
    // Without a "<name> left" PNG resource, the plain name is used.
    return Bundle::pathForResource(left, QStringLiteral("png")) ? left : name;
}

} // namespace quintavo
