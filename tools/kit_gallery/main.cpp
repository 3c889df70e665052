// Writes the kit in every single-flag state, light and dark, as PNG files so
// that a reviewer can look at each highlight and marker on its own.
#include "drumkit/DrumSetDrawing.h"
#include "drumkit/DrumSetFlags.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <utility>
#include <vector>

using quintavo::DrumSetFlags;

namespace {

// The size of one picture in logical pixels. The saved files measure this times the device pixel
// ratio.
constexpr int logicalWidth = 800;
constexpr int logicalHeight = 627;

// Each name goes into a file name, so every name must be unique or one picture overwrites another.
// The table is built once, on the first call, and its order is the order of the pictures on the
// sheet.
const std::vector<std::pair<const char*, bool DrumSetFlags::*>>& singleFlags() {
    static const std::vector<std::pair<const char*, bool DrumSetFlags::*>> flags{
        {"hiHatRight", &DrumSetFlags::hiHatRight},
        {"hiHatLeft", &DrumSetFlags::hiHatLeft},
        {"hiHatFoot", &DrumSetFlags::hiHatFoot},
        {"snareRight", &DrumSetFlags::snareRight},
        {"snareRightRim", &DrumSetFlags::snareRightRim},
        {"snareRightBrush", &DrumSetFlags::snareRightBrush},
        {"snareLeftBrush", &DrumSetFlags::snareLeftBrush},
        {"snareLeft", &DrumSetFlags::snareLeft},
        {"snareClick", &DrumSetFlags::snareClick},
        {"ride", &DrumSetFlags::ride},
        {"rideBell", &DrumSetFlags::rideBell},
        {"isBassDrumDown", &DrumSetFlags::isBassDrumDown},
        {"tomLeft", &DrumSetFlags::tomLeft},
        {"tomRight", &DrumSetFlags::tomRight},
        {"floorTomLeft", &DrumSetFlags::floorTomLeft},
        {"floorTomRight", &DrumSetFlags::floorTomRight},
    };
    return flags;
}

QImage picture(const DrumSetFlags& flags, bool dark, qreal scale) {
    // At scale 2 the image is 1600 × 1254 pixels, but the device pixel ratio lets the painter work
    // in 800 × 627 logical units. drawDrumSet therefore gets the same rectangle at every scale.
    QImage image(QSize(logicalWidth, logicalHeight) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // The view has no background of its own; the screen's colour is filled
    // in here so the picture reads as it does in the program.
    image.fill(dark ? QColor(0, 0, 0) : QColor(255, 255, 255));
    QPainter painter(&image);
    quintavo::DrumSetDrawing::drawDrumSet(painter, QRectF(0, 0, logicalWidth, logicalHeight), flags, dark);
    return image;
}

bool writeImage(const QString& path, const QImage& image) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit() moves it into place, so a failed save
    // leaves no partial PNG at path.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "%s: could not write the picture\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: quintavo-kit-gallery <output folder> [device pixel ratio, default 2]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool scaleIsNumber = true;
    // Without the second argument the scale is 2.0, and scaleIsNumber stays true.
    const qreal scale = argc == 3 ? QString::fromLocal8Bit(argv[2]).toDouble(&scaleIsNumber) : 2.0;
    // Text that isn't a number, such as "abc", sets scaleIsNumber to false. A number must lie in
    // (0, 8].
    if (!scaleIsNumber || scale <= 0 || scale > 8) {
        std::fprintf(stderr, "%s: the device pixel ratio must be a number above 0 and at most 8\n", argv[2]);
        return 2;
    }
    // mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "%s: could not create the folder\n", qPrintable(folder));
        return 1;
    }
    int written = 0;
    for (const bool dark : {false, true}) {
        const QString appearance = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Each appearance has 17 states: "none" with every flag false, then one state per table
        // entry with only that flag set.
        std::vector<std::pair<QString, DrumSetFlags>> states{{QStringLiteral("none"), DrumSetFlags{}}};
        for (const auto& [name, flag] : singleFlags()) {
            DrumSetFlags flags;
            // Sets the one member the pointer names, on a fresh DrumSetFlags with every other flag
            // at its default.
            flags.*flag = true;
            states.emplace_back(QString::fromLatin1(name), flags);
        }
        for (const auto& [name, flags] : states) {
            const QString path = QDir(folder).filePath(QStringLiteral("kit-%1-%2.png").arg(appearance, name));
            // The first failed write ends the program with 1, and the count is not printed.
            if (!writeImage(path, picture(flags, dark, scale)))
                return 1;
            ++written;
        }
        // All states side by side at half size, for a first look.
        constexpr int columns = 6;
        // Rounds up. Seventeen states over six columns give 3 rows, so the sheet is 2400 × 939 and
        // the last cell stays empty.
        const int rows = (static_cast<int>(states.size()) + columns - 1) / columns;
        QImage sheet(QSize(logicalWidth / 2 * columns, logicalHeight / 2 * rows), QImage::Format_RGB32);
        sheet.fill(dark ? QColor(40, 40, 40) : QColor(220, 220, 220));
        QPainter sheetPainter(&sheet);
        for (int index = 0; index < static_cast<int>(states.size()); ++index) {
            // Each cell is the 400 × 313 slot less 4 px on the right and bottom, which leaves a
            // strip of background between neighbours. The 1.0-scale picture is scaled down into
            // the cell.
            const QRect cell((index % columns) * logicalWidth / 2, (index / columns) * logicalHeight / 2,
                             logicalWidth / 2 - 4, logicalHeight / 2 - 4);
            sheetPainter.drawImage(cell, picture(states[static_cast<size_t>(index)].second, dark, 1.0));
        }
        sheetPainter.end();
        if (!writeImage(QDir(folder).filePath(QStringLiteral("kit-%1-sheet.png").arg(appearance)), sheet))
            return 1;
        ++written;
    }
    // On success this reports 36: 17 states plus one sheet for each of the two appearances.
    std::printf("%d pictures in %s\n", written, qPrintable(folder));
    return 0;
}
