#pragma once

#include "ContentModel.h"

#include <QString>
#include <QStringView>
#include <variant>

namespace quintavo {

// The step text of a grid line ("x-x- |X-g-") read into strokes, or the fault.
struct GridSteps {
    int stepCount = 0;
    QList<GridStroke> strokes;
};
std::variant<GridSteps, QString> readGridSteps(QStringView text);

// The step text of a "stick" line ("RLRR LRLL").
std::variant<Sticking, QString> readSticking(QStringView text);

// The text of one grid symbol, as an author writes it: "x", "F", "g" …
QChar gridSymbol(const GridStroke& stroke);

} // namespace quintavo
