/*
 * Paints the catalogue list's rows. RowDelegate draws the section headers, the selection and hover
 * tint, the focus ring and the separator, then hands the inset content rectangle to each cell
 * kind's paintRow. Every cell kind reads its values from model roles: completion rows draw a name,
 * a count capsule and a progress bar with a percentage, while pattern and hit rows first reserve a
 * trailing strip for the completed mark and the difficulty picture. Each difficulty picture is
 * loaded once per name and cached, together with a recoloured copy for the dark appearance stored
 * under its own key.
 */
#include "RowDelegates.h"

#include "CatalogueListModel.h"

#include "platform/Bundle.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/SymbolImages.h"
#include "platform/widgets/SystemColors.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace quintavo {

namespace {

// Sizes follow the application font, raised to at least 9 points before scaling. From an 8-point
// default, the body font is therefore 9 × 1.25 = 11.25 points.
QFont scaledFont(qreal factor, int weight) {
    QFont font = QApplication::font();
    font.setPointSizeF(std::max<qreal>(font.pointSizeF(), 9.0) * factor);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Fixed slot sizes for the completed mark and the difficulty picture, so the marks line up from
// row to row.
constexpr int markSide = 22;
constexpr QSize difficultySize(40, 16);

} // namespace

QFont RowDelegate::bodyFont() {
    return scaledFont(1.25, QFont::Normal);
}

QFont RowDelegate::captionFont() {
    return scaledFont(1.0, QFont::Normal);
}

QFont RowDelegate::title2Font() {
    return scaledFont(1.7, QFont::Bold);
}

void RowDelegate::paintText(QPainter* painter, const QRect& rect, const QFont& font, const QColor& color,
                            const QString& text, Qt::Alignment alignment) {
    painter->setFont(font);
    painter->setPen(color);
    // Text wider than the rectangle is cut with an ellipsis at the end and never wraps.
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
    painter->drawText(rect, int(alignment) | Qt::TextSingleLine, shown);
}

// A header is the title font's line height plus 28. A row is the body line height plus 20, but
// never less than rowHeight().
QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (index.data(CatalogueListModel::IsHeaderRole).toBool())
        return {option.rect.width(), QFontMetrics(title2Font()).height() + 28};
    return {option.rect.width(), std::max(rowHeight(), QFontMetrics(bodyFont()).height() + 20)};
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool dark = Appearance::shared().isDark();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect;

    // A header draws only its red title at the bottom left, with no tint, focus ring or separator.
    if (index.data(CatalogueListModel::IsHeaderRole).toBool()) {
        paintText(painter, rect.adjusted(margin, 12, -margin, -4), title2Font(), systemRed(dark),
                  index.data(Qt::DisplayRole).toString(), Qt::AlignLeft | Qt::AlignBottom);
        painter->restore();
        return;
    }

    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (selected || hovered) {
        QColor tint = systemRed(dark);
        // Selection wins over hover, and both tints are stronger on the dark background: alpha 100
        // (dark) or 40 (light) when selected, 36 or 16 when hovered.
        tint.setAlpha(selected ? (dark ? 100 : 40) : (dark ? 36 : 16));
        painter->fillRect(rect, tint);
    }
    if (option.state & QStyle::State_HasFocus) {
        // The keyboard's place, selected or not: a red ring round the row.
        painter->setPen(QPen(systemRed(dark), 2.0));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(rect).adjusted(2.0, 2.0, -2.0, -2.0), 6.0, 6.0);
    }

    // Separator under the row, inset like the text.
    QColor separator = labelColor(dark);
    separator.setAlpha(dark ? 50 : 36);
    // The separator starts at the text inset and runs to the row's right edge.
    painter->fillRect(QRect(rect.left() + margin, rect.bottom(), rect.width() - margin, 1), separator);

    paintRow(painter, rect.adjusted(margin, 0, -margin, 0), option, index);
    painter->restore();
}

// A name with no resource is cached as a null pixmap, so it is looked up only once and the caller
// skips drawing it. A file 80 pixels wide for the 40-pixel slot gets a ratio of 2 and paints at 40
// logical pixels.
QPixmap RowDelegate::difficultyPicture(const QString& name) const {
    auto found = pictures.find(name);
    if (found != pictures.end())
        return *found;
    QPixmap picture;
    if (const auto path = Bundle::pathForResource(name, QStringLiteral("png"))) {
        picture.load(*path);
        // The pictures are drawn at twice their size for sharp high-density screens.
        picture.setDevicePixelRatio(qreal(picture.width()) / difficultySize.width());
    }
    pictures.insert(name, picture);
    return picture;
}

// Transparent pixels are left as they are. Every other pixel keeps its alpha and takes one of two
// colours: a saturation above 80 (on Qt's 0 to 255 scale) counts as the red and becomes the dark
// red, and anything else becomes the light grey.
QImage RowDelegate::forDarkBackground(const QImage& picture) {
    // The pictures are red bars and grey outlines for a light background.
    // Inverting the whole picture would turn the red cyan; the greys turn
    // light instead, and the red becomes the dark appearance's red.
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    const QColor red = systemRed(true);
    const QColor outline(0xc7, 0xc7, 0xcc);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QColor pixel = QColor::fromRgba(line[x]);
            if (pixel.alpha() == 0)
                continue;
            const QColor tint = pixel.hslSaturation() > 80 ? red : outline;
            line[x] = qRgba(tint.red(), tint.green(), tint.blue(), pixel.alpha());
        }
    }
    return result;
}

// Cached under the name plus "|dark", beside the light picture. The copy keeps the light picture's
// pixel ratio so it draws at the same size.
QPixmap RowDelegate::darkDifficultyPicture(const QString& name) const {
    const QString key = name + QStringLiteral("|dark");
    auto found = pictures.find(key);
    if (found != pictures.end())
        return *found;
    const QPixmap light = difficultyPicture(name);
    QPixmap dark = QPixmap::fromImage(forDarkBackground(light.toImage()));
    dark.setDevicePixelRatio(light.devicePixelRatio());
    pictures.insert(key, dark);
    return dark;
}

// Lays out from the right: the 22-pixel mark, a 12-pixel gap, the 40-pixel difficulty slot and
// another 12-pixel gap, and returns what is left for the text. The slots are reserved even when
// empty, so content 300 pixels wide starting at 0 leaves 300 − 22 − 12 − 40 − 12 = 214 pixels for
// the text.
QRect RowDelegate::paintTrailingMarks(QPainter* painter, const QRect& content, const QModelIndex& index) const {
    const bool dark = Appearance::shared().isDark();
    int right = content.right();
    const int middle = content.center().y();
    // The completed mark always keeps its place, so the difficulty pictures line up.
    const QRect mark(right - markSide + 1, middle - markSide / 2, markSide, markSide);
    if (index.data(CatalogueListModel::CompletedRole).toBool())
        SymbolImages::paint(*painter, mark, QStringLiteral("checkmark.circle.fill"), SymbolWeight::regular,
                            systemRed(dark));
    right = mark.left() - 12;
    const QString difficulty = index.data(CatalogueListModel::DifficultyImageRole).toString();
    if (!difficulty.isEmpty()) {
        const QPixmap picture = difficultyPicture(difficulty);
        const QRect place(right - difficultySize.width() + 1, middle - difficultySize.height() / 2,
                          difficultySize.width(), difficultySize.height());
        if (!picture.isNull())
            painter->drawPixmap(place, dark ? darkDifficultyPicture(difficulty) : picture);
    }
    right -= difficultySize.width() + 12;
    return QRect(content.left(), content.top(), right - content.left(), content.height());
}

void CompletionTableViewCell::paintRow(QPainter* painter, const QRect& content, const QStyleOptionViewItem&,
                                       const QModelIndex& index) const {
    const bool dark = Appearance::shared().isDark();
    const QFont body = bodyFont();
    const QFont caption = captionFont();
    const int lineHeight = QFontMetrics(body).height();
    const QString count = index.data(CatalogueListModel::SecondaryTextRole).toString();
    const QString percent = index.data(CatalogueListModel::CompletionTextRole).toString();
    const float fraction = index.data(CatalogueListModel::CompletionFractionRole).toFloat();

    // The name line and the bar drawn below it are centred in the row together.
    const int top = content.top() + (content.height() - lineHeight - 14) / 2;
    // The capsule is the count's width plus 16 pixels of padding, and the name stops 8 pixels
    // before the capsule.
    const int countWidth = QFontMetrics(caption).horizontalAdvance(count) + 16;
    const QRect nameRect(content.left(), top, content.width() - countWidth - 8, lineHeight);
    paintText(painter, nameRect, body, labelColor(dark), index.data(Qt::DisplayRole).toString());

    // The count in a small grey capsule at the right of the name.
    QRectF capsule(content.right() - countWidth + 1, top + (lineHeight - 20) / 2.0, countWidth, 20);
    QColor capsuleColor = labelColor(dark);
    capsuleColor.setAlpha(dark ? 40 : 22);
    painter->setPen(Qt::NoPen);
    painter->setBrush(capsuleColor);
    painter->drawRoundedRect(capsule, 10, 10);
    paintText(painter, capsule.toRect(), caption, secondaryLabelColor(dark), count, Qt::AlignCenter);

    // The bar with the percentage after it.
    const int percentWidth = QFontMetrics(caption).horizontalAdvance(QStringLiteral("100%")) + 8;
    const int barTop = top + lineHeight + 8;
    const QRectF track(content.left(), barTop, content.width() - percentWidth, 4);
    QColor trackColor = labelColor(dark);
    trackColor.setAlpha(dark ? 55 : 30);
    painter->setBrush(trackColor);
    painter->drawRoundedRect(track, 2, 2);
    // A zero fraction draws only the track and a grey percentage; any progress turns both the bar
    // and the percentage red.
    if (fraction > 0.0f) {
        painter->setBrush(systemRed(dark));
        painter->drawRoundedRect(QRectF(track.left(), track.top(), track.width() * fraction, track.height()), 2, 2);
    }
    paintText(painter, QRect(content.right() - percentWidth + 1, barTop - 8, percentWidth, 20), caption,
              fraction > 0.0f ? systemRed(dark) : secondaryLabelColor(dark), percent,
              Qt::AlignRight | Qt::AlignVCenter);
}

void PatternTableViewCell::paintRow(QPainter* painter, const QRect& content, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    // A row without a record gets only what the base draws: tint, focus ring and separator.
    if (!index.data(CatalogueListModel::HasRecordRole).toBool())
        return;
    const QRect text = paintTrailingMarks(painter, content, index);
    paintText(painter, text, bodyFont(), labelColor(Appearance::shared().isDark()),
              index.data(Qt::DisplayRole).toString());
}

void HitsTableViewCell::paintRow(QPainter* painter, const QRect& content, const QStyleOptionViewItem&,
                                 const QModelIndex& index) const {
    if (!index.data(CatalogueListModel::HasRecordRole).toBool())
        return;
    const bool dark = Appearance::shared().isDark();
    const QRect text = paintTrailingMarks(painter, content, index);
    const QString secondary = index.data(CatalogueListModel::SecondaryTextRole).toString();
    const QString name = index.data(Qt::DisplayRole).toString();
    // Without secondary text, the name fills the line alone. Otherwise the name and the caption
    // are stacked with a 2-pixel gap and centred as a pair.
    if (secondary.isEmpty()) {
        paintText(painter, text, bodyFont(), labelColor(dark), name);
        return;
    }
    const int bodyHeight = QFontMetrics(bodyFont()).height();
    const int captionHeight = QFontMetrics(captionFont()).height();
    const int top = text.top() + (text.height() - bodyHeight - captionHeight - 2) / 2;
    paintText(painter, QRect(text.left(), top, text.width(), bodyHeight), bodyFont(), labelColor(dark), name);
    paintText(painter, QRect(text.left(), top + bodyHeight + 2, text.width(), captionHeight), captionFont(),
              secondaryLabelColor(dark), secondary);
}

// The name takes the whole content width, with no trailing marks.
void PlainTableViewCell::paintRow(QPainter* painter, const QRect& content, const QStyleOptionViewItem&,
                                  const QModelIndex& index) const {
    paintText(painter, content, bodyFont(), labelColor(Appearance::shared().isDark()),
              index.data(Qt::DisplayRole).toString());
}

} // namespace quintavo
