/*
 * An icon engine that keeps no pixmaps. Every request is drawn afresh through SymbolImages::paint,
 * and the colour is chosen per icon mode at the moment of drawing. pixmap goes through
 * scaledPixmap at ratio 1. clone copies name, weight and tint, so copies of a QIcon draw alike.
 */
#include "SymbolIconEngine.h"

#include "SystemColors.h"

#include <QPainter>
#include <QPixmap>

namespace quintavo {

SymbolIconEngine::SymbolIconEngine(QString name, SymbolWeight weight, std::optional<QColor> tint)
    : name(std::move(name)), weight(weight), tint(tint) {}

// Disabled gives a fixed translucent grey. Every other mode uses the tint, or else the system red
// read at paint time, which is why an untinted icon follows appearance changes.
QColor SymbolIconEngine::colorFor(QIcon::Mode mode) const {
    if (mode == QIcon::Disabled)
        return QColor(142, 142, 147, 160);
    return tint.value_or(systemRed());
}

void SymbolIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) {
    SymbolImages::paint(*painter, rect, name, weight, colorFor(mode));
}

QPixmap SymbolIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

// QIcon asks in device pixels, with the ratio they are meant for.
QPixmap SymbolIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) {
    // The pixmap is size device pixels, but once its ratio is set the painter works in logical
    // units, so the target square is size / scale. For example, 52×52 at ratio 2.0 paints into a
    // 26×26 logical square.
    QPixmap pixmap(size);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    SymbolImages::paint(painter, QRectF(QPointF(0, 0), QSizeF(size) / scale), name, weight, colorFor(mode));
    return pixmap;
}

QIconEngine* SymbolIconEngine::clone() const {
    return new SymbolIconEngine(name, weight, tint);
}

QString SymbolIconEngine::key() const {
    return QStringLiteral("quintavo.symbol");
}

} // namespace quintavo
