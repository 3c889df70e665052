#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace quintavo {

// A picture drawn aspect-fit and centred in the view (the notation), with
// nothing drawn when it has none. Tells where the picture landed so that a
// marker can be laid over exactly the picture.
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

signals:
    void imageRectChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage picture;
    // The picture at its size on screen: the marker above it redraws 60 times
    // a second, and each time the part of the picture under it is repainted.
    QPixmap scaled;
};

} // namespace quintavo
