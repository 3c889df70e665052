#pragma once

#include <QString>

#include <optional>

namespace quintavo {

// The video files of one lesson as the resources hold them: the normal video
// "<fullName>.mov", the left-handed variant "<fullName>-left.mov" and the slow
// variant "<fullName>s.mov". Which file the variant button switches to and
// which icon it shows follow from which of them exist.
struct TechniqueVideos {
    std::optional<QString> normal;
    std::optional<QString> leftHanded;
    std::optional<QString> slow;

    // Looks the three files up in the resources.
    static TechniqueVideos find(const QString& fullName);

    // The one variant the button offers: the left-handed video when there is
    // one (the slow one is then not offered), else the slow video.
    std::optional<QString> offeredVariant() const;

    // The file the variant button loads while `current` is shown: the variant
    // while the normal video is shown, the normal video otherwise. Nothing
    // without a normal video or a variant.
    std::optional<QString> switchedFrom(const QString& current) const;

    // The video a lesson opens with: the left-handed one for a left-handed
    // drummer when there is one, else the normal video.
    std::optional<QString> firstFor(bool leftHandedDrummer) const {
        return leftHandedDrummer && leftHanded ? leftHanded : normal;
    }

    // The variant button's symbol while `current` is shown; nothing means the
    // button is hidden (no variant).
    std::optional<QString> variantSymbol(const QString& current) const;
};

} // namespace quintavo
