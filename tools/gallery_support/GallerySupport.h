#pragma once

#include <QImage>
#include <QPalette>
#include <QString>

// What the screen galleries share: letting the event loop settle a screen
// before it is photographed, and the dark palette they photograph with.
namespace quintavo::gallery {

// Turns the event loop for the given time, so layouts, animations and
// decoders have settled before a picture is taken.
void runFor(int milliseconds);

// The application palette for a light or a dark picture.
QPalette palette(bool dark);

// Writes a picture and prints its path, or says on stderr why it couldn't.
bool save(const QImage& image, const QString& path);

} // namespace quintavo::gallery
