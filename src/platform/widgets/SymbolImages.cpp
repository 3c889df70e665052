/*
 * Turns symbol names into tinted images. A name maps either to a Material Icons glyph outline or
 * to a drawn numbered circle. The shape is rendered in black at an exact device-pixel size, cached
 * by name, size and weight, and recoloured on each call. image, paint and icon check the name with
 * isKnown first and stop the program on an unknown one; apply goes through icon. icon hands
 * drawing to SymbolIconEngine, which calls back into paint. The font and the cache are
 * function-local statics.
 */
#include "SymbolImages.h"

#include "SymbolIconEngine.h"
#include "platform/Bundle.h"
#include "platform/FatalError.h"

#include <QAbstractButton>
#include <QCache>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QRegularExpression>
#include <cmath>
#include <map>

namespace quintavo::SymbolImages {

namespace {

// Drawn numbered circles exist from 00 to 50, as on the platform the screens
// were designed for; the practice badges use 01 to 20.
constexpr int highestNumberedCircle = 50;

// A font codepoint plus an optional turn and mirror, applied about the square's centre when the
// outline is built.
struct Glyph {
    char16_t codepoint;
    // Material Icons lacks a few shapes; these reuse one, turned or mirrored.
    qreal rotationDegrees = 0;
    bool mirrored = false;
};

// Each name the screens use, with the Material Icons glyph that stands for it.
const std::map<QString, Glyph>& glyphTable() {
    static const std::map<QString, Glyph> table{
        {QStringLiteral("play.fill"), {0xe037}},                          // play_arrow
        {QStringLiteral("stop.fill"), {0xe047}},                          // stop
        {QStringLiteral("star"), {0xe83a}},                               // star_border
        {QStringLiteral("star.fill"), {0xe838}},                          // star
        {QStringLiteral("checkmark.circle"), {0xe92d}},                   // check_circle_outline
        {QStringLiteral("checkmark.circle.fill"), {0xe86c}},              // check_circle
        {QStringLiteral("info.circle.fill"), {0xe88e}},                   // info
        {QStringLiteral("info.circle"), {0xe88f}},                        // info_outline
        {QStringLiteral("gearshape.fill"), {0xe8b8}},                     // settings
        {QStringLiteral("music.note"), {0xe405}},                         // music_note
        {QStringLiteral("graduationcap.fill"), {0xe80c}},                 // school
        {QStringLiteral("hand.raised.fill"), {0xe769}},                   // front_hand
        {QStringLiteral("target"), {0xe8e1}},                             // track_changes
        {QStringLiteral("speaker.wave.2.fill"), {0xe050}},                // volume_up
        {QStringLiteral("speaker.slash.fill"), {0xe04f}},                 // volume_off
        {QStringLiteral("headphones"), {0xe310}},                         // headset
        {QStringLiteral("film.fill"), {0xe02c}},                          // movie
        {QStringLiteral("hand.point.left.fill"), {0xe913, -90}},          // touch_app, turned left
        {QStringLiteral("hand.point.right.fill"), {0xe913, 90}},          // touch_app, turned right
        {QStringLiteral("hare.fill"), {0xe566}},                          // directions_run
        {QStringLiteral("tortoise.fill"), {0xe536}},                      // directions_walk
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), {0xf1ce}}, // open_in_full
        {QStringLiteral("arrow.down.right.and.arrow.up.left"), {0xf1cf}}, // close_fullscreen
        {QStringLiteral("chevron.left"), {0xe5cb}},                       // chevron_left
        {QStringLiteral("checkmark"), {0xe5ca}},                          // check
        {QStringLiteral("xmark"), {0xe5cd}},                              // close
        {QStringLiteral("plus"), {0xe145}},                               // add
        {QStringLiteral("square.grid.3x3.fill"), {0xe3ec}},               // grid_on
    };
    return table;
}

std::optional<int> numberedCircle(const QString& name) {
    // Exactly two digits are required. "07.circle.fill" gives 7, while "7.circle.fill" does not
    // match; "51.circle.fill" matches but is refused below.
    static const QRegularExpression pattern(QStringLiteral("^(\\d\\d)\\.circle\\.fill$"));
    const auto match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const int number = match.captured(1).toInt();
    if (number > highestNumberedCircle)
        return std::nullopt;
    return number;
}

const QRawFont& symbolFont() {
    // Outlines are taken at a large size and scaled down, so one font object
    // serves every size.
    static const QRawFont font = [] {
        const auto path =
            Bundle::pathForResource(QStringLiteral("MaterialIcons-Regular"), QStringLiteral("ttf"));
        QRawFont loaded;
        // A missing resource path leaves the font invalid, so a missing file and an unreadable one
        // both stop at the check below.
        if (path)
            loaded.loadFromFile(*path, 240, QFont::PreferNoHinting);
        if (!loaded.isValid())
            fatalStop("Couldn't load the symbol font MaterialIcons-Regular.ttf.", "SymbolImages");
        return loaded;
    }();
    return font;
}

[[noreturn]] void unknownSymbol(const QString& name) {
    fatalStop(QStringLiteral("Unknown symbol image \"%1\".").arg(name).toStdString(), "SymbolImages");
}

// The extra outline width, as a fraction of the square's side; regular adds none. At a 40-pixel
// side, bold strokes with a 2-pixel pen centred on the edge, so the shape grows by 1 pixel on each
// side.
qreal strokeFraction(SymbolWeight weight) {
    switch (weight) {
    case SymbolWeight::regular:
        return 0.0;
    case SymbolWeight::semibold:
        return 0.03;
    case SymbolWeight::bold:
        return 0.05;
    }
    return 0.0;
}

// The glyph's outline in a square of the given side, its em box filling the square.
QPainterPath glyphPath(const Glyph& glyph, qreal squareSide) {
    const QRawFont& font = symbolFont();
    const QString text(QChar(glyph.codepoint));
    const QList<quint32> indexes = font.glyphIndexesForString(text);
    // Glyph index 0 is the font's missing-glyph slot, so a codepoint the font lacks is treated the
    // same as no glyph at all.
    if (indexes.isEmpty() || indexes.front() == 0)
        fatalStop(QStringLiteral("The symbol font has no glyph U+%1.")
                      .arg(static_cast<int>(glyph.codepoint), 4, 16, QLatin1Char('0'))
                      .toStdString(),
                  "SymbolImages");
    // Ascent plus descent is taken as the em height, and that height is scaled to fill the
    // square's side.
    const qreal em = font.ascent() + font.descent();
    // The transforms act on the outline in reverse order of the calls. First the em box is shifted
    // so its centre sits at the origin (the baseline lies ascent below the top). Then it is scaled
    // to the square, mirrored, turned about the centre, and finally moved to the square's middle.
    QTransform transform;
    transform.translate(squareSide / 2, squareSide / 2);
    transform.rotate(glyph.rotationDegrees);
    transform.scale(glyph.mirrored ? -1 : 1, 1);
    transform.scale(squareSide / em, squareSide / em);
    transform.translate(-em / 2, font.ascent() - em / 2);
    return transform.map(font.pathForGlyph(indexes.front()));
}

// The symbol's shape in opaque black on transparent, at device pixels.
QImage renderShape(const QString& name, int pixelSide, SymbolWeight weight) {
    QImage shape(pixelSide, pixelSide, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = pixelSide;
    // Numbered circles do not use the font: they are a filled disc inset 6% on each side, with the
    // two-digit number cut out of it.
    if (const auto number = numberedCircle(name)) {
        const qreal inset = side * 0.06;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(inset, inset, side - 2 * inset, side - 2 * inset));
        QFont digits;
        // At a 40-pixel side the digits are 17 pixels high (40 × 0.42 = 16.8, rounded); the height
        // never drops below 1.
        digits.setPixelSize(std::max(1, qRound(side * 0.42)));
        digits.setWeight(weight == SymbolWeight::regular ? QFont::DemiBold : QFont::Bold);
        painter.setFont(digits);
        // Clear mode erases wherever the text falls. The digits become transparent holes, so the
        // later tint colours only the disc.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter,
                         QStringLiteral("%1").arg(*number, 2, 10, QLatin1Char('0')));
        return shape;
    }
    const auto found = glyphTable().find(name);
    if (found == glyphTable().end())
        unknownSymbol(name);
    const QPainterPath path = glyphPath(found->second, side);
    painter.fillPath(path, Qt::black);
    // Weight thickens the filled outline by stroking its edge with round caps and joins; regular
    // only fills.
    if (const qreal fraction = strokeFraction(weight); fraction > 0) {
        QPen pen(Qt::black, side * fraction, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(path, pen);
    }
    return shape;
}

const QImage& cachedShape(const QString& name, int pixelSide, SymbolWeight weight) {
    // Each entry is inserted with cost 1, so the cache holds up to 400 shapes and evicts the least
    // recently used. A returned reference stays valid only until a later insert evicts that image,
    // which is why callers copy it at once in tinted.
    static QCache<QString, QImage> cache(400);
    // The key joins name, pixel side and weight index, e.g. "play.fill|52|2" for bold at 52
    // pixels.
    const QString key = QStringLiteral("%1|%2|%3").arg(name).arg(pixelSide).arg(static_cast<int>(weight));
    if (QImage* found = cache.object(key))
        return *found;
    auto* shape = new QImage(renderShape(name, pixelSide, weight));
    cache.insert(key, shape);
    return *shape;
}

QImage tinted(const QImage& shape, const QColor& color) {
    // SourceIn keeps the colour only where the shape is opaque, scaled by the shape's alpha, so
    // antialiased edges stay soft. The copy leaves the cached black shape untouched.
    QImage result = shape.copy();
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

} // namespace

bool isKnown(const QString& name) {
    return glyphTable().contains(name) || numberedCircle(name).has_value();
}

QStringList knownNames() {
    QStringList names;
    for (const auto& entry : glyphTable())
        names.append(entry.first);
    // Every number from 00 to 50 is listed, so the result is the table's entries followed by 51
    // circle names.
    for (int number = 0; number <= highestNumberedCircle; ++number)
        names.append(QStringLiteral("%1.circle.fill").arg(number, 2, 10, QLatin1Char('0')));
    return names;
}

// The default of 17 points gives 20 (17 × 1.2 = 20.4, rounded); the result is never below 1.
int side(const SymbolConfiguration& configuration) {
    // A symbol is a little taller than the capitals of text at the same point size.
    return std::max(1, qRound(configuration.pointSize * 1.2));
}

QImage image(const QString& name, const SymbolConfiguration& configuration, const QColor& color,
             qreal devicePixelRatio) {
    if (!isKnown(name))
        unknownSymbol(name);
    // The size is rounded twice, once in logical and once in device pixels: 17 points at ratio 2
    // gives 20 × 2 = 40 device pixels.
    const int pixelSide = std::max(1, qRound(side(configuration) * devicePixelRatio));
    QImage result = tinted(cachedShape(name, pixelSide, configuration.weight), color);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

void paint(QPainter& painter, const QRectF& rect, const QString& name, SymbolWeight weight,
           const QColor& color) {
    if (!isKnown(name))
        unknownSymbol(name);
    // An empty or inverted rectangle draws nothing.
    const qreal square = std::min(rect.width(), rect.height());
    if (square <= 0)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The square root of the transform's determinant gives its overall scale. A painter already
    // scaled by 2 on a ratio-1 device therefore renders twice as many pixels and stays sharp.
    const qreal scale = ratio * std::sqrt(std::abs(painter.transform().determinant()));
    const int pixelSide = std::max(1, qRound(square * scale));
    QImage shape = tinted(cachedShape(name, pixelSide, weight), color);
    // Setting the ratio to device pixels per logical unit makes drawImage cover exactly square
    // logical units; for example, 40 pixels over a 20-unit square gives a ratio of 2.
    shape.setDevicePixelRatio(pixelSide / square);
    // Centres the square on both axes; along the rectangle's shorter side the offset is zero.
    const QPointF origin(rect.x() + (rect.width() - square) / 2, rect.y() + (rect.height() - square) / 2);
    painter.drawImage(origin, shape);
}

QIcon icon(const QString& name, const SymbolConfiguration& configuration, std::optional<QColor> tint) {
    if (!isKnown(name))
        unknownSymbol(name);
    // The name is checked here, so a bad name stops the program when the icon is created rather
    // than at its first paint.
    return QIcon(new SymbolIconEngine(name, configuration.weight, tint));
}

void apply(QAbstractButton* button, const QString& name, const SymbolConfiguration& configuration,
           std::optional<QColor> tint) {
    button->setIcon(icon(name, configuration, tint));
    // The icon size is the configuration's logical side; the engine then draws at whatever pixel
    // ratio the button requests.
    const int length = side(configuration);
    button->setIconSize(QSize(length, length));
}

} // namespace quintavo::SymbolImages
