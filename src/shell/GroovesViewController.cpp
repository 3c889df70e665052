/*
 * Lists the first four catalogue genres as sections, each with its sub-genres as rows showing
 * completion. Selecting a row pushes that sub-genre's patterns, titled with its genre's name.
 */
#include "GroovesViewController.h"

#include "RowDelegates.h"
#include "ShellContext.h"

#include "catalogue/DataStore.h"

namespace quintavo {

namespace {
// The groove genres are the first four of the sorted catalogue.
constexpr int grooveSectionCount = 4;
} // namespace

GroovesViewController::GroovesViewController(ShellContext& context, QWidget* parent)
    : ListViewController(context, RowKind::completion, new CompletionTableViewCell(), parent) {
    setTitle(tr("Grooves"));
    setObjectName(QStringLiteral("GroovesViewController"));
    observeCompletion();
}

QList<ListSection> GroovesViewController::buildSections() const {
    QList<ListSection> sections;
    const auto& genres = shellContext().catalogue.genres;
    // With fewer than four genres, fewer sections are built and no index runs past the end.
    for (int s = 0; s < grooveSectionCount && s < genres.size(); ++s) {
        ListSection section{genres.at(s).name(), {}};
        for (const SubGenre& subGenre : genres.at(s).subGenres)
            section.rows.append({&subGenre, nullptr, {}});
        sections.append(section);
    }
    return sections;
}

void GroovesViewController::didSelect(const QModelIndex& index) {
    // The parent row is the genre index, because buildSections makes section s from genres[s].
    const Genre& genre = shellContext().catalogue.genres.at(index.parent().row());
    pushPatterns(genre.subGenres.at(index.row()), genre.name());
}

} // namespace quintavo
