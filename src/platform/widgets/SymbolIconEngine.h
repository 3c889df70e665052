#pragma once

#include "SymbolImages.h"

#include <QIconEngine>
#include <optional>

namespace quintavo {

// Draws a symbol afresh at whatever size a widget asks for, so icons stay
// sharp at every pixel ratio and pick up the tint of the current appearance.
class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(QString name, SymbolWeight weight, std::optional<QColor> tint);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine* clone() const override;
    QString key() const override;
    QString iconName() override { return name; }

private:
    QColor colorFor(QIcon::Mode mode) const;

    QString name;
    SymbolWeight weight;
    std::optional<QColor> tint;
};

} // namespace quintavo
