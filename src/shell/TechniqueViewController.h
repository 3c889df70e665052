#pragma once

#include "ListViewController.h"

namespace quintavo {

// The technique lessons (first sub-genre of the eighth genre), by name.
class TechniqueViewController : public ListViewController {
    Q_OBJECT

public:
    explicit TechniqueViewController(ShellContext& context, QWidget* parent = nullptr);

protected:
    QList<ListSection> buildSections() const override;
    void didSelect(const QModelIndex& index) override;
};

} // namespace quintavo
