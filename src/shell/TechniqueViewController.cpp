/*
 * Lists technique patterns with plain rows: its sections come from firstSubGenrePatterns for one
 * fixed genre number, a selection opens that pattern row, and observeCompletion is called once at
 * construction.
 */
#include "TechniqueViewController.h"

#include "RowDelegates.h"

namespace quintavo {

namespace {
constexpr int techniqueGenre = 7;
} // namespace

TechniqueViewController::TechniqueViewController(ShellContext& context, QWidget* parent)
    : ListViewController(context, RowKind::technique, new PlainTableViewCell(), parent) {
    setTitle(tr("Technique"));
    setObjectName(QStringLiteral("TechniqueViewController"));
    observeCompletion();
}

QList<ListSection> TechniqueViewController::buildSections() const {
    return firstSubGenrePatterns(techniqueGenre);
}

void TechniqueViewController::didSelect(const QModelIndex& index) {
    openPatternRow(index);
}

} // namespace quintavo
