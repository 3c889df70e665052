#pragma once

#include <QImage>
#include <optional>

class QWidget;

namespace quintavo {

// Notation pictures are black on white. On screen the white must not hide the
// background, and in the dark appearance the ink must turn light; callers pass
// a picture through maskingNearWhite and, when isDarkAppearance, through
// invertedColors.

// The picture without transparency (it goes through JPEG at full quality and
// back, as the pictures were tuned for), with every pixel whose red, green and
// blue all lie in 222…255 made fully transparent. A picture that cannot be
// encoded or decoded stops the program.
QImage maskingNearWhite(const QImage& picture);

// Each colour component c becomes 255 − c; alpha stays. A picture without
// pixels gives nothing, and the caller then shows no picture.
std::optional<QImage> invertedColors(const QImage& picture);

// A notation picture as a widget shows it: masked, and inverted when the
// widget is in the dark appearance (an empty image when inversion fails).
QImage notationPictureFor(const QWidget* widget, const QImage& picture);

} // namespace quintavo
