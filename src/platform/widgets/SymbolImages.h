#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class QAbstractButton;
class QPainter;

namespace quintavo {

enum class SymbolWeight { regular, semibold, bold };

// How big and how heavy a symbol is drawn. The point size is the size of the
// text the symbol stands beside; the image itself is a little larger.
struct SymbolConfiguration {
    qreal pointSize = 17.0;
    SymbolWeight weight = SymbolWeight::regular;
};

// Symbol images by the names the screens use ("play.fill", "star",
// "07.circle.fill" …). The shapes come from the bundled Material Icons font
// (resources/MaterialIcons-Regular.ttf); the numbered circles are drawn.
// Asking for a name that is not in the table stops the program, naming it.
// Main thread only.
namespace SymbolImages {

bool isKnown(const QString& name);

// Every name the table knows, numbered circles included.
QStringList knownNames();

// Side of the square a symbol occupies, in logical pixels.
int side(const SymbolConfiguration& configuration);

// The symbol in one colour, transparent elsewhere, at the given pixel ratio.
QImage image(const QString& name, const SymbolConfiguration& configuration, const QColor& color,
             qreal devicePixelRatio = 1.0);

// Paints the symbol centred in the largest square that fits the rectangle.
void paint(QPainter& painter, const QRectF& rect, const QString& name, SymbolWeight weight,
           const QColor& color);

// A crisp icon at any size. Without a tint it takes the system red of the
// moment it is painted, so it follows light and dark; disabled icons are grey.
QIcon icon(const QString& name, const SymbolConfiguration& configuration = {},
           std::optional<QColor> tint = std::nullopt);

// Gives the button the symbol as its icon at the configuration's size.
void apply(QAbstractButton* button, const QString& name, const SymbolConfiguration& configuration = {},
           std::optional<QColor> tint = std::nullopt);

} // namespace SymbolImages

} // namespace quintavo
