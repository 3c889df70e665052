#pragma once

#include <QWidget>

namespace quintavo {

// A row of dots, one per page, the current one in the label colour and the
// others in the tertiary label colour. Clicking left or right of the current
// dot asks for the page before or after it.
class PageControl : public QWidget {
    Q_OBJECT

public:
    explicit PageControl(QWidget* parent = nullptr);

    int numberOfPages() const { return pages; }
    void setNumberOfPages(int count);
    int currentPage() const { return current; }
    void setCurrentPage(int page);

    QSize sizeHint() const override;

signals:
    // The user clicked beside the current dot.
    void pageRequested(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF dotRect(int page) const;

    int pages = 0;
    int current = 0;
};

} // namespace quintavo
