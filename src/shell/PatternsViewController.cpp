/*
 * Lists the patterns of the sub-genre set in subGenre as one section, and a click opens the
 * pattern's lesson. subGenre is read both when the sections are built and each time the screen is
 * shown, so it has to be set before either happens. While it is null, the list is empty and the
 * title blank.
 */
#include "PatternsViewController.h"

#include "RowDelegates.h"
#include "ShellContext.h"

#include "catalogue/Genre.h"
#include "platform/widgets/NavigationStack.h"

namespace quintavo {

PatternsViewController::PatternsViewController(ShellContext& context, QWidget* parent)
    : ListViewController(context, RowKind::pattern, new PatternTableViewCell(), parent) {
    setObjectName(QStringLiteral("PatternsViewController"));
    observeCompletion();
}

QString PatternsViewController::listTitle() const {
    return subGenre ? subGenre->name() : QString();
}

// The title is set on every show, so a sub-genre assigned after construction still names the
// screen.
void PatternsViewController::showEvent(QShowEvent* event) {
    setTitle(listTitle());
    ListViewController::showEvent(event);
}

QList<ListSection> PatternsViewController::buildSections() const {
    ListSection section;
    if (subGenre) {
        for (const Pattern& pattern : subGenre->patterns)
            section.rows.append({nullptr, &pattern, {}});
    }
    return {section};
}

void PatternsViewController::didSelect(const QModelIndex& index) {
    openPatternRow(index);
}

// Does nothing when the screen is not on a navigation stack.
void PatternsViewController::navigateBack() {
    if (NavigationStack* stack = navigationStack())
        stack->pop(true);
}

} // namespace quintavo
