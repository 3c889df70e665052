#pragma once

#include <QLayout>
#include <QList>

namespace quintavo {

// Lays its items out left to right and wraps them onto the next line when
// the width runs out, so that a bar of controls reflows instead of clipping
// them. An item wider than a whole line is given the line (down to its
// minimum size). The layout's height follows from its width.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // The number of lines at the width last laid out.
    int lineCount() const { return lines; }

private:
    // Places the items in `rect` (or only measures them) and returns the
    // height they take.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items;
    int horizontalSpacing;
    int verticalSpacing;
    mutable int lines = 0;
};

} // namespace quintavo
