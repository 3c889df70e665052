#pragma once

#include "ListViewController.h"

namespace quintavo {

// The patterns of the hits sub-genre (first sub-genre of the fifth genre).
class HitsViewController : public ListViewController {
    Q_OBJECT

public:
    explicit HitsViewController(ShellContext& context, QWidget* parent = nullptr);

protected:
    QList<ListSection> buildSections() const override;
    void didSelect(const QModelIndex& index) override;
};

} // namespace quintavo
