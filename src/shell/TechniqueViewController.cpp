#include "TechniqueViewController.h"

#include "RowDelegates.h"
#include "ShellContext.h"

#include "catalogue/DataStore.h"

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
    ListSection section;
    const auto& genres = shellContext().catalogue.genres;
    if (techniqueGenre < genres.size() && !genres.at(techniqueGenre).subGenres.isEmpty()) {
        for (const Pattern& pattern : genres.at(techniqueGenre).subGenres.first().patterns)
            section.rows.append({nullptr, &pattern, {}});
    }
    return {section};
}

void TechniqueViewController::didSelect(const QModelIndex& index) {
    if (const Pattern* pattern = model()->patternAt(index))
        showLesson(*pattern, false);
}

} // namespace quintavo
