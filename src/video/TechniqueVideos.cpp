/*
 * Builds a lesson's three candidate video paths from the bundle and works out, from which of them
 * exist, the file and the icon of the variant button. The left-handed variant takes precedence
 * over the slow one in both.
 */
#include "video/TechniqueVideos.h"

#include "platform/Bundle.h"

namespace quintavo {

namespace {

const QString videoType = QStringLiteral("mov");

} // namespace

TechniqueVideos TechniqueVideos::find(const QString& fullName) {
    return {Bundle::pathForResource(fullName, videoType),
            Bundle::pathForResource(fullName + QStringLiteral("-left"), videoType),
            Bundle::pathForResource(fullName + QStringLiteral("s"), videoType)};
}

std::optional<QString> TechniqueVideos::offeredVariant() const {
    return leftHanded ? leftHanded : slow;
}

std::optional<QString> TechniqueVideos::switchedFrom(const QString& current) const {
    const auto variant = offeredVariant();
    if (!normal || !variant)
        return std::nullopt;
    // Any current file other than the normal one, even one that is not among these videos,
    // switches back to the normal video.
    return current == *normal ? *variant : *normal;
}

std::optional<QString> TechniqueVideos::variantSymbol(const QString& current) const {
    if (!normal)
        return std::nullopt;
    const bool showingNormal = current == *normal;
    if (leftHanded)
        return showingNormal ? QStringLiteral("hand.point.right.fill") : QStringLiteral("hand.point.left.fill");
    if (slow)
        return showingNormal ? QStringLiteral("hare.fill") : QStringLiteral("tortoise.fill");
    return std::nullopt;
}

} // namespace quintavo
