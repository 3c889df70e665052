#pragma once

#include "ListViewController.h"

#include <optional>

namespace quintavo {

struct SubGenre;

// The patterns of one sub-genre, pushed from Grooves or Practice. Its title
// is the sub-genre's name; `genreName` is what the lesson calls the genre
// ("Practice" from the practice list).
class PatternsViewController : public ListViewController {
    Q_OBJECT

public:
    explicit PatternsViewController(ShellContext& context, QWidget* parent = nullptr);

    const SubGenre* subGenre = nullptr;
    std::optional<QString> genreName;

    QString listTitle() const override;

    // Takes this screen off its navigation stack (animated). The lesson
    // screen's navigate-back command lands here in the wide layout.
    void navigateBack();

protected:
    QList<ListSection> buildSections() const override;
    void didSelect(const QModelIndex& index) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace quintavo
