/*
 * Builds one section per practice genre from the catalogue, taking up to K::practiceSectionCount
 * genres starting at K::practiceGenreOffset, with one row per sub-genre. Choosing a row pushes
 * that sub-genre's patterns, with "Practice" as the genre name.
 */
#include "PracticeViewController.h"

#include "RowDelegates.h"
#include "ShellContext.h"

#include "catalogue/Constants.h"
#include "catalogue/DataStore.h"

namespace quintavo {

PracticeViewController::PracticeViewController(ShellContext& context, QWidget* parent)
    : ListViewController(context, RowKind::practice, new CompletionTableViewCell(), parent) {
    setTitle(tr("Practice"));
    setObjectName(QStringLiteral("PracticeViewController"));
    // Coordination and rudiments show how much of each is completed, as the
    // grooves do, and follow the completion marks.
    observeCompletion();
}

QList<ListSection> PracticeViewController::buildSections() const {
    QList<ListSection> sections;
    const auto& genres = shellContext().catalogue.genres;
    // A catalogue with fewer genres stops early rather than reading past its end. For example,
    // with an offset of 2, a count of 2 and only 3 genres, only genre 2 becomes a section.
    for (qint64 s = 0; s < K::practiceSectionCount; ++s) {
        const qint64 position = s + K::practiceGenreOffset;
        if (position >= genres.size())
            break;
        ListSection section{genres.at(position).name(), {}};
        for (const SubGenre& subGenre : genres.at(position).subGenres)
            section.rows.append({&subGenre, nullptr, {}});
        sections.append(section);
    }
    return sections;
}

void PracticeViewController::didSelect(const QModelIndex& index) {
    // The row's parent gives the section index, and adding the offset maps it back to a catalogue
    // genre. This works because the sections are built in catalogue order and none is skipped
    // before the break.
    const Genre& genre = shellContext().catalogue.genres.at(index.parent().row() + K::practiceGenreOffset);
    pushPatterns(genre.subGenres.at(index.row()), QStringLiteral("Practice"));
}

} // namespace quintavo
