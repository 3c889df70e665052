#pragma once

#include "LilyPondBatch.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace quintavo {

// The white space left around the music on every side, in pixels.
inline constexpr int pictureMargin = 20;

struct FinishedPicture {
    QImage image; // 8-bit grey, black on pure white
    // Where the first beat and the end of the pattern fall, as fractions of
    // the width: the screens' marker runs from 0.1 to 1.
    std::optional<double> firstBeat;
    std::optional<double> end;
    // The page pixel that became the picture's (pictureMargin, pictureMargin).
    int cropLeft = 0;
    int cropTop = 0;
};

// A horizontal place LilyPond reported (staff spaces from the start of the
// staff) in the finished picture's pixels.
double picturePixelX(const FinishedPicture& picture, double staffSpaces);

// Crops an engraved page to its music with the same margin on every side.
FinishedPicture finishPicture(const EngravedPage& page);

// The PNG bytes of a picture, carrying the fingerprint of the LilyPond text
// it was engraved from.
QByteArray pictureBytes(const QImage& image, const QString& lilyPondSource);

// The fingerprint a picture carries (empty when it has none), and the one a
// LilyPond text gives.
QString pictureSourceFingerprint(const QImage& image);
QString sourceFingerprint(const QString& lilyPondSource);

} // namespace quintavo
