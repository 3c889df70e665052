#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace quintavo {

// How the catalogue lists paint their rows: one delegate per row type, all
// on one base that draws the row background, the genre headers in red, the
// separator and the shared pieces (difficulty picture, completed mark).
class RowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text styles of the lists, scaled from the application font.
    static QFont bodyFont();
    static QFont captionFont();
    static QFont title2Font();

    static constexpr int margin = 16;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // A difficulty picture made for a light background, for a dark one:
    // the grey outlines light, the red bars the dark appearance's red.
    static QImage forDarkBackground(const QImage& picture);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // The row's own content, inside the margins.
    virtual void paintRow(QPainter* painter, const QRect& content, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const = 0;
    virtual int rowHeight() const { return 48; }

    // The completed mark and the difficulty picture at the right end of the
    // row; returns what is left on the left.
    QRect paintTrailingMarks(QPainter* painter, const QRect& content, const QModelIndex& index) const;
    QPixmap difficultyPicture(const QString& name) const;
    QPixmap darkDifficultyPicture(const QString& name) const;

    static void paintText(QPainter* painter, const QRect& rect, const QFont& font, const QColor& color,
                          const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

private:
    mutable QHash<QString, QPixmap> pictures;
};

// A sub-genre of the grooves or of practice: name, pattern count, completion
// bar and percentage.
class CompletionTableViewCell : public RowDelegate {
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;

protected:
    void paintRow(QPainter* painter, const QRect& content, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const override;
    int rowHeight() const override { return 64; }
};

// A pattern: name, difficulty picture, completed mark.
class PatternTableViewCell : public RowDelegate {
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;

protected:
    void paintRow(QPainter* painter, const QRect& content, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const override;
};

// A hit: name with its secondary name below, difficulty picture, completed mark.
class HitsTableViewCell : public RowDelegate {
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;

protected:
    void paintRow(QPainter* painter, const QRect& content, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const override;
    int rowHeight() const override { return 58; }
};

// A favourite: name with genre and sub-genre below, difficulty, completed mark.
class FavoritesTableViewCell : public HitsTableViewCell {
    Q_OBJECT
public:
    using HitsTableViewCell::HitsTableViewCell;
};

// A technique lesson: its name only.
class PlainTableViewCell : public RowDelegate {
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;

protected:
    void paintRow(QPainter* painter, const QRect& content, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const override;
};

} // namespace quintavo
