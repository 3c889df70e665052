#pragma once

#include "ListViewController.h"

namespace quintavo {

// The groove genres (the first four of the catalogue) as sections, their
// sub-genres as rows with completion progress; a row opens its patterns.
class GroovesViewController : public ListViewController {
    Q_OBJECT

public:
    explicit GroovesViewController(ShellContext& context, QWidget* parent = nullptr);

protected:
    QList<ListSection> buildSections() const override;
    void didSelect(const QModelIndex& index) override;
};

} // namespace quintavo
