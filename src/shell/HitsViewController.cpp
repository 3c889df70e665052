#include "HitsViewController.h"

#include "RowDelegates.h"
#include "ShellContext.h"

#include "catalogue/DataStore.h"

namespace quintavo {

namespace {
constexpr int hitsGenre = 4;
} // namespace

HitsViewController::HitsViewController(ShellContext& context, QWidget* parent)
    : ListViewController(context, RowKind::hits, new HitsTableViewCell(), parent) {
    setTitle(tr("Hits"));
    setObjectName(QStringLiteral("HitsViewController"));
    observeCompletion();
}

QList<ListSection> HitsViewController::buildSections() const {
    ListSection section;
    const auto& genres = shellContext().catalogue.genres;
    if (hitsGenre < genres.size() && !genres.at(hitsGenre).subGenres.isEmpty()) {
        for (const Pattern& pattern : genres.at(hitsGenre).subGenres.first().patterns)
            section.rows.append({nullptr, &pattern, {}});
    }
    return {section};
}

void HitsViewController::didSelect(const QModelIndex& index) {
    if (const Pattern* pattern = model()->patternAt(index))
        showLesson(*pattern, false);
}

} // namespace quintavo
