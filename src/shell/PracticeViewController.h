#pragma once

#include "ListViewController.h"

namespace quintavo {

// The practice genres (coordination and rudiments) as sections, their
// sub-genres as rows with a pattern count; a row opens its patterns.
class PracticeViewController : public ListViewController {
    Q_OBJECT

public:
    explicit PracticeViewController(ShellContext& context, QWidget* parent = nullptr);

protected:
    QList<ListSection> buildSections() const override;
    void didSelect(const QModelIndex& index) override;
};

} // namespace quintavo
