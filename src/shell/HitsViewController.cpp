/*
 * Lists the patterns of the first sub-genre of the fifth catalogue genre with hits-style rows.
 * Selecting a row opens its pattern through openPatternRow.
 */
#include "HitsViewController.h"

#include "RowDelegates.h"

namespace quintavo {

namespace {
// This is a zero-based genre index: 4 is the fifth genre.
constexpr int hitsGenre = 4;
} // namespace

HitsViewController::HitsViewController(ShellContext& context, QWidget* parent)
    : ListViewController(context, RowKind::hits, new HitsTableViewCell(), parent) {
    setTitle(tr("Hits"));
    setObjectName(QStringLiteral("HitsViewController"));
    observeCompletion();
}

QList<ListSection> HitsViewController::buildSections() const {
    return firstSubGenrePatterns(hitsGenre);
}

void HitsViewController::didSelect(const QModelIndex& index) {
    openPatternRow(index);
}

} // namespace quintavo
