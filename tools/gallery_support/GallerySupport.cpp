#include "GallerySupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QStyle>
#include <QTimer>

#include <cstdio>

namespace quintavo::gallery {

void runFor(int milliseconds) {
    // Sleeps between events, so a gallery does not spin a core that a video
    // decoder or the audio thread needs.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

QPalette palette(bool dark) {
    QPalette colours = QApplication::style()->standardPalette();
    if (!dark)
        return colours;
    colours.setColor(QPalette::Window, QColor(28, 28, 30));
    colours.setColor(QPalette::Base, QColor(44, 44, 46));
    colours.setColor(QPalette::AlternateBase, QColor(54, 54, 56));
    colours.setColor(QPalette::Button, QColor(44, 44, 46));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(role, Qt::white);
    return colours;
}

bool save(const QImage& image, const QString& path) {
    if (!image.save(path)) {
        std::fprintf(stderr, "Couldn't write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace quintavo::gallery
