/*
 * Shared colours, the stroke-to-colour mapping and the frame font used when drawing videos. They
 * are defined inline in the header, so every file that includes it draws with the same values.
 */
#pragma once

#include "StrokeTimeline.h"

#include <QColor>
#include <QFont>

namespace quintavo::videostyle {

// Flat colours: they keep the pictures clear and the encoded files small.
inline const QColor paper{0xF4, 0xF1, 0xEA};
inline const QColor card{0xFF, 0xFF, 0xFF};
inline const QColor ink{0x23, 0x26, 0x2B};
inline const QColor softInk{0x5F, 0x66, 0x70};
inline const QColor faint{0xC9, 0xC4, 0xB8};
inline const QColor red{0xD7, 0x26, 0x3D};
inline const QColor blue{0x2E, 0x6F, 0xD8};
inline const QColor green{0x1E, 0x9E, 0x5A};
inline const QColor purple{0x8E, 0x44, 0xAD};
inline const QColor wood{0xD9, 0xB0, 0x72};
inline const QColor woodDark{0x8A, 0x5A, 0x2B};
inline const QColor skin{0xEE, 0xC0, 0x9A};
inline const QColor skinDark{0xB9, 0x7E, 0x58};
inline const QColor metal{0xB8, 0xBE, 0xC6};
inline const QColor metalDark{0x6B, 0x73, 0x7D};
inline const QColor brass{0xE0, 0xB8, 0x4C};
inline const QColor brassDark{0x9C, 0x7A, 0x1E};
inline const QColor drumHead{0xF7, 0xF3, 0xE3};
inline const QColor shell{0x3D, 0x5A, 0x80};
inline const QColor trousers{0x44, 0x4E, 0x5C};
inline const QColor shoe{0x2B, 0x2B, 0x2E};

// The colour of a stroke type, the same under the written rhythm and in the
// picture.
inline QColor strokeColor(StrokeKind kind) {
    // Kinds come in pairs: full and wrist share one colour, down and accent another, tap and ghost
    // a third. Up and finger have their own colours, and any other kind falls back to ink.
    switch (kind) {
    case StrokeKind::full:
    case StrokeKind::wrist: return blue;
    case StrokeKind::down:
    case StrokeKind::accent: return red;
    case StrokeKind::tap:
    case StrokeKind::ghost: return softInk;
    case StrokeKind::up: return green;
    case StrokeKind::finger: return purple;
    default: return ink;
    }
}

// The size is set in pixels rather than points, so text keeps the same size in every frame
// whatever the resolution, and full hinting is asked for. Qt substitutes another family when
// DejaVu Sans is absent.
inline QFont font(int pixelSize, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

} // namespace quintavo::videostyle
