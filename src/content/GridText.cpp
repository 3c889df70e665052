/*
 * Reads the step text of grid and sticking lines into strokes or hands, and writes a stroke back
 * as its symbol. Both readers share forEachStep, which skips blanks, counts steps and checks the
 * stretches between '|' marks. It hands each step character to a visitor that records it or
 * returns a fault, and a fault stops the walk. Each reader returns either its result or the first
 * fault text.
 */
#include "GridText.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace quintavo {

namespace {

// Both characters mean a step with no stroke; they still count as steps.
bool isRest(QChar character) {
    return character == QLatin1Char('-') || character == QLatin1Char('.');
}

// The case of the letter carries the accent, and the caller fills in the step. 'G' is rejected, so
// a ghost is never accented, and any other character is not a symbol.
std::optional<GridStroke> strokeOfSymbol(QChar symbol) {
    const bool accent = symbol.isUpper();
    switch (symbol.toLower().unicode()) {
    case u'x':
        return GridStroke{0, Stroke::normal, accent};
    case u'g':
        if (accent)
            return std::nullopt;
        return GridStroke{0, Stroke::ghost, false};
    case u'f':
        return GridStroke{0, Stroke::flam, accent};
    case u'd':
        return GridStroke{0, Stroke::drag, accent};
    case u'b':
        return GridStroke{0, Stroke::buzz, accent};
    case u'o':
        return GridStroke{0, Stroke::open, accent};
    default:
        return std::nullopt;
    }
}

// Walks step characters, skipping spaces and tabs, and checks that the
// stretches between '|' marks are equally long: a '|' is only ever put at a
// bar or beat, so an uneven stretch is a missing or extra step.
template <typename Visit> std::optional<QString> forEachStep(QStringView text, int& stepCount, Visit visit) {
    // Starts with one empty stretch so that steps before the first '|' are counted.
    QList<int> stretches{0};
    int step = 0;
    for (const QChar character : text) {
        if (character == QLatin1Char(' ') || character == QLatin1Char('\t'))
            continue;
        if (character == QLatin1Char('|')) {
            stretches.append(0);
            continue;
        }
        if (std::optional<QString> fault = visit(step, character))
            return fault;
        ++step;
        ++stretches.last();
    }
    // stepCount is written only when the walk finishes; after a visitor fault it keeps its old
    // value.
    stepCount = step;
    if (step == 0)
        return QStringLiteral("the line has no steps");
    // Example: "|x-x-|x-|" gives stretches 0, 4, 2, 0. The empty ends from a leading and a
    // trailing '|' are dropped, and 4, 2 is reported as unequal. "x-||x-" leaves 2, 0, 2 and is
    // reported for its empty stretch. Text without '|' has a single stretch and skips these
    // checks.
    if (stretches.size() > 1) {
        if (stretches.first() == 0)
            stretches.removeFirst();
        if (stretches.last() == 0)
            stretches.removeLast();
        for (const int stretch : stretches) {
            if (stretch == 0)
                return QStringLiteral("two '|' with no steps between them");
            if (stretch != stretches.first()) {
                QStringList lengths;
                for (const int length : stretches)
                    lengths.append(QString::number(length));
                return QStringLiteral(
                           "the stretches between '|' marks have %1 steps; they must be equally long")
                    .arg(lengths.join(QStringLiteral(", ")));
            }
        }
    }
    return std::nullopt;
}

} // namespace

// Rests add no stroke, so strokes hold only the struck steps, each with its own step index.
std::variant<GridSteps, QString> readGridSteps(QStringView text) {
    GridSteps steps;
    const std::optional<QString> fault =
        forEachStep(text, steps.stepCount, [&steps](int step, QChar character) -> std::optional<QString> {
            if (isRest(character))
                return std::nullopt;
            std::optional<GridStroke> stroke = strokeOfSymbol(character);
            if (!stroke)
                return QStringLiteral("'%1' is not a grid symbol (use - . x X g f F d D b B o O)")
                    .arg(character);
            stroke->step = step;
            steps.strokes.append(*stroke);
            return std::nullopt;
        });
    if (fault)
        return *fault;
    return steps;
}

// Unlike grid steps, every step appends one entry, rests included, so hands[i] is step i. The
// compiler relies on this when it multiplies the index by the step ticks. Letters are read
// case-insensitively.
std::variant<Sticking, QString> readSticking(QStringView text) {
    Sticking sticking;
    const std::optional<QString> fault =
        forEachStep(text, sticking.stepCount, [&sticking](int, QChar character) -> std::optional<QString> {
            if (isRest(character)) {
                sticking.hands.append(std::nullopt);
                return std::nullopt;
            }
            const QChar letter = character.toUpper();
            if (letter == QLatin1Char('R')) {
                sticking.hands.append(Hand::right);
                return std::nullopt;
            }
            if (letter == QLatin1Char('L')) {
                sticking.hands.append(Hand::left);
                return std::nullopt;
            }
            return QStringLiteral("'%1' is not a sticking letter (use R, L, - or .)").arg(character);
        });
    if (fault)
        return *fault;
    return sticking;
}

// The inverse of strokeOfSymbol: the lowercase letter of the stroke, uppercased when it is
// accented.
QChar gridSymbol(const GridStroke& stroke) {
    QChar symbol;
    switch (stroke.stroke) {
    case Stroke::normal:
        symbol = QLatin1Char('x');
        break;
    case Stroke::ghost:
        symbol = QLatin1Char('g');
        break;
    case Stroke::flam:
        symbol = QLatin1Char('f');
        break;
    case Stroke::drag:
        symbol = QLatin1Char('d');
        break;
    case Stroke::buzz:
        symbol = QLatin1Char('b');
        break;
    case Stroke::open:
        symbol = QLatin1Char('o');
        break;
    }
    return stroke.accent ? symbol.toUpper() : symbol;
}

} // namespace quintavo
