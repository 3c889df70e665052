#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace quintavo {

class NotationMarks;
struct NotationMark;

// A picture drawn aspect-fit and centred in the view (the notation), with
// nothing drawn when it has none. Tells where the picture landed so that a
// marker can be laid over exactly the picture.
//
// The view is opaque: it paints the window's background around and under the
// picture itself, from one cached pixmap of its whole area. The marker that
// runs over the notation 60 times a second then repaints this view and the
// marker only, never the screens and containers behind them.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void clear() { setImage(QImage()); }
    const QImage& image() const { return picture; }
    // The rectangle the picture fills inside the view; empty without one.
    QRect imageRect() const;

    QSize sizeHint() const override;

    // The kit's judgements drawn over the picture (not owned; null for
    // none). Marks are drawn on the screen, never into the cached backdrop,
    // and a change repaints only the rectangles it names, in the picture's
    // own pixels.
    void setMarks(const NotationMarks* marks);
    void marksChanged(const QList<QRectF>& pictureRects);
    // A picture rectangle in the view's coordinates.
    QRectF viewRect(const QRectF& pictureRect) const;

signals:
    void imageRectChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QImage picture;
    // Background and picture at the view's size on screen, made on the first
    // paint after a change; a marker step copies two narrow strips of it.
    QPixmap backdrop;
    const NotationMarks* marks = nullptr;
    const QPixmap& markSprite(const NotationMark& mark, const QSizeF& box);
    QHash<quint64, QPixmap> markSprites;
};

} // namespace quintavo
