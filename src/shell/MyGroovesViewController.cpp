/*
 * Lists the user's grooves from the groove library as one section of pattern rows and runs the
 * commands on them: new, duplicate, rename, delete with undo, edit, import from a file and paste
 * from the clipboard. Each command acts on the row under the keyboard, found through currentName,
 * and then calls the library. When the library returns an error, the command shows the error's
 * reason in this screen's own message bar. When it succeeds, the command selects the resulting
 * name and calls updateCommands to set the buttons. openEditor is static so that other lists can
 * open the editor too: it puts the editor in the split view's second column when the layout is
 * wide, and pushes it on the navigation stack otherwise.
 */
#include "MyGroovesViewController.h"

#include "RowDelegates.h"
#include "ShellContext.h"
#include "SplitViewController.h"

#include "grooveeditor/GrooveEditorScreen.h"
#include "grooveeditor/GrooveLibrary.h"
#include "grooves/GrooveFileImport.h"
#include "grooves/GrooveShareString.h"
#include "platform/widgets/FlowLayout.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/NavigationStack.h"
#include "progress/ProgressStore.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace quintavo {

namespace {

// Walks up the parent chain, starting at the widget's parent rather than the widget itself, and
// returns the first ancestor that is a Container; a null widget, or no matching ancestor, gives
// null.
template <class Container> Container* enclosingOf(const QWidget* widget) {
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* found = qobject_cast<Container*>(up))
            return found;
    }
    return nullptr;
}

} // namespace

// The buttons and the message bar go above the inherited table: the base's layout is cast to a
// QVBoxLayout, and inserting at index 0 puts the new column first.
MyGroovesViewController::MyGroovesViewController(ShellContext& context, QWidget* parent)
    : ListViewController(context, RowKind::pattern, new PatternTableViewCell(), parent) {
    setTitle(tr("My Grooves"));
    setObjectName(QStringLiteral("MyGroovesViewController"));
    observeCompletion();

    // The commands wrap onto a second line in a narrow column.
    auto* bar = new QWidget(this);
    auto* buttons = new FlowLayout(bar);
    buttons->setContentsMargins(8, 6, 8, 6);
    // Each command button belongs to the bar and takes focus by Tab only. Its click runs the given
    // slot with this controller as the connection's context, so the connection ends when the
    // controller is destroyed.
    auto add = [this, bar, buttons](const QString& title, const QString& tip, auto slot) {
        auto* button = new QPushButton(title, bar);
        button->setToolTip(tip);
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    add(tr("New"), tr("Write a new groove"), [this] { newGroove(); });
    editButton = add(tr("Edit"), tr("Edit the groove in the grid"), [this] { editGroove(); });
    duplicateButton = add(tr("Duplicate"), tr("Make a copy of the groove"), [this] { duplicateGroove(); });
    // A cancelled dialog leaves the groove as it is. An accepted name, even an empty or unchanged
    // one, is still passed to renameGroove, and the library decides what to do with it.
    renameButton = add(tr("Rename…"), tr("Give the groove another name"), [this] {
        bool accepted = false;
        const QString name = QInputDialog::getText(this, tr("Rename Groove"), tr("Name:"), QLineEdit::Normal,
                                                   currentName(), &accepted);
        if (accepted)
            renameGroove(name);
    });
    deleteButton = add(tr("Delete"), tr("Delete the groove (Ctrl+Z brings it back)"), [this] { deleteGroove(); });
    // Import and Paste are not kept in members, so updateCommands never disables them; they work
    // with no groove selected.
    auto* importButton = new QPushButton(tr("Import…"), bar);
    importButton->setFocusPolicy(Qt::TabFocus);
    importButton->setToolTip(tr("Add a groove from a MIDI file or a .drums file"));
    connect(importButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, tr("Import Groove"), QString(),
                                                          tr("Grooves (*.mid *.midi *.drums)"));
        if (!path.isEmpty())
            importFile(path);
    });
    // The clipboard is read when the button is clicked, not when the screen is built.
    auto* pasteButton = new QPushButton(tr("Paste Share String"), bar);
    pasteButton->setFocusPolicy(Qt::TabFocus);
    connect(pasteButton, &QPushButton::clicked, this,
            [this] { pasteShareString(QApplication::clipboard()->text()); });
    buttons->addWidget(importButton);
    buttons->addWidget(pasteButton);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    // tell and the commands find this bar again by its object name, so no other child may carry
    // the same name.
    auto* messages = new MessageBar(this);
    messages->setObjectName(QStringLiteral("MyGroovesMessages"));
    column->addWidget(messages);
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, column);

    // WidgetWithChildrenShortcut limits Ctrl+Z and Ctrl+N to this list and its children, so other
    // screens can bind the same keys to other actions.
    undoAction = new QAction(tr("Undo Delete"), this);
    undoAction->setShortcut(QKeySequence::Undo);
    undoAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(undoAction, &QAction::triggered, this, [this] { undoDelete(); });
    addAction(undoAction);
    auto* newAction = new QAction(tr("New Groove"), this);
    newAction->setShortcut(QKeySequence::New);
    newAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(newAction, &QAction::triggered, this, [this] { newGroove(); });
    addAction(newAction);

    // Without a library the list stays empty, and each command checks library() again and then
    // does nothing.
    if (GrooveLibrary* grooves = library()) {
        connect(grooves, &GrooveLibrary::changed, this, [this] { reloadData(); });
        // Another window or the command line may have changed the folder.
        grooves->reload();
    }
    // The buttons that need a groove follow the current row. The call right after sets their state
    // before any row is current.
    connect(tableView()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateCommands(); });
    updateCommands();
}

GrooveLibrary* MyGroovesViewController::library() const {
    return shellContext().grooves;
}

// One untitled section with one row per library pattern, in the library's order; each row holds
// only a pointer to its pattern.
QList<ListSection> MyGroovesViewController::buildSections() const {
    ListSection section;
    if (GrooveLibrary* grooves = library()) {
        for (const Pattern& pattern : grooves->patterns())
            section.rows.append({nullptr, &pattern, {}});
    }
    return {section};
}

QString MyGroovesViewController::currentName() const {
    // When no pattern is at the current index, the name is empty, and every command reads that as
    // "nothing selected".
    const Pattern* pattern = model()->patternAt(tableView()->currentIndex());
    return pattern != nullptr ? pattern->name() : QString();
}

// Looks only in the first section and matches names exactly; a name that isn't found leaves the
// current row unchanged.
void MyGroovesViewController::selectName(const QString& name) {
    const QList<ListSection>& sections = model()->sections();
    if (sections.isEmpty())
        return;
    for (int row = 0; row < sections.first().rows.size(); ++row) {
        if (sections.first().rows.at(row).pattern->name() == name) {
            tableView()->setCurrentIndex(model()->indexOf(0, row));
            return;
        }
    }
}

void MyGroovesViewController::updateCommands() {
    // A groove counts as chosen only by a non-empty name, so the four buttons are disabled
    // together whenever currentName gives nothing.
    const bool chosen = !currentName().isEmpty();
    for (QPushButton* button : {duplicateButton, renameButton, deleteButton, editButton})
        button->setEnabled(chosen);
}

void MyGroovesViewController::tell(const QString& text) {
    if (auto* messages = findChild<MessageBar*>(QStringLiteral("MyGroovesMessages")))
        messages->showMessage(text);
}

void MyGroovesViewController::didSelect(const QModelIndex& index) {
    openPatternRow(index);
}

// Deleting from the table first makes that row current, because deleteGroove acts only on the
// current row.
void MyGroovesViewController::deleteRow(const QModelIndex& index) {
    tableView()->setCurrentIndex(index);
    deleteGroove();
}

// The name the library returns, not the "New Groove" title that was asked for, is the one selected
// and opened in the editor.
void MyGroovesViewController::newGroove() {
    if (!library())
        return;
    const Result<QString> made = library()->create(tr("New Groove"));
    if (!made)
        return tell(made.error().reason);
    selectName(*made);
    updateCommands();
    openEditor(this, shellContext(), *made);
}

// The copy becomes the current row but is not opened in the editor.
void MyGroovesViewController::duplicateGroove() {
    if (!library() || currentName().isEmpty())
        return;
    const Result<QString> made = library()->duplicate(currentName());
    if (!made)
        return tell(made.error().reason);
    selectName(*made);
    updateCommands();
}

// The old name is taken before the rename, because it is still needed afterwards to find the
// groove among the favourites.
void MyGroovesViewController::renameGroove(const QString& newName) {
    const QString name = currentName();
    if (!library() || name.isEmpty())
        return;
    const Result<QString> moved = library()->rename(name, newName);
    if (!moved)
        return tell(moved.error().reason);
    // Favourites follow the groove to its new name.
    QStringList favorites = shellContext().progress.favorites();
    // A favourite stores the user-groove prefix followed by the name. With prefix P, renaming
    // "Funk" to "Shuffle" replaces P+"Funk" with P+"Shuffle" at the same place, so the order of
    // the favourites is kept; only the first match is changed.
    const qsizetype at = favorites.indexOf(QLatin1String(userGrooveIdentifierPrefix) + name);
    if (at >= 0) {
        favorites[at] = QLatin1String(userGrooveIdentifierPrefix) + newName;
        shellContext().progress.setFavorites(favorites);
        // Only when a favourite was actually rewritten do the store and its listeners hear of it.
        emit shellContext().progress.favoritesChanged();
    }
    selectName(newName);
    updateCommands();
}

// The notice's Undo runs the same undoDelete as Ctrl+Z. Its text, built from the name, is also the
// key that undoDelete uses to dismiss it.
void MyGroovesViewController::deleteGroove() {
    const QString name = currentName();
    if (!library() || name.isEmpty())
        return;
    const Result<QString> removed = library()->remove(name);
    if (!removed)
        return tell(removed.error().reason);
    if (auto* messages = findChild<MessageBar*>(QStringLiteral("MyGroovesMessages")))
        messages->showMessage(tr("\"%1\" was deleted.").arg(name), MessageKind::notice,
                              {{tr("Undo"), [this] { undoDelete(); }}});
    updateCommands();
}

void MyGroovesViewController::undoDelete() {
    // Only the groove the library reports as removed can come back. Its name is read before
    // undoRemove so it can be used afterwards to dismiss the notice and select the row.
    if (!library() || !library()->removedName())
        return;
    const QString name = *library()->removedName();
    const Result<QString> restored = library()->undoRemove();
    if (!restored)
        return tell(restored.error().reason);
    if (auto* messages = findChild<MessageBar*>(QStringLiteral("MyGroovesMessages")))
        messages->dismiss(tr("\"%1\" was deleted.").arg(name));
    selectName(name);
    updateCommands();
}

void MyGroovesViewController::editGroove() {
    if (!currentName().isEmpty())
        openEditor(this, shellContext(), currentName());
}

void MyGroovesViewController::importFile(const QString& path) {
    if (!library())
        return;
    // The file is read through the library's store, and the two other fields of the request are
    // left empty. Reading the file and adding the groove can each fail and report on their own.
    const Result<ImportedGroove> imported = importGrooveFile(library()->store(), {path, {}, std::nullopt});
    if (!imported)
        return tell(imported.error().reason);
    const Result<QString> added = library()->add(imported->groove);
    if (!added)
        return tell(added.error().reason);
    selectName(*added);
    updateCommands();
    // Any import notes are joined with "; " into one notice, which appears only after the groove
    // has been added and selected.
    if (!imported->notes.isEmpty())
        if (auto* messages = findChild<MessageBar*>(QStringLiteral("MyGroovesMessages")))
            messages->showMessage(tr("Imported \"%1\": %2").arg(*added, imported->notes.join(QStringLiteral("; "))),
                                  MessageKind::notice);
}

void MyGroovesViewController::pasteShareString(const QString& text) {
    if (!library())
        return;
    // A text that isn't a share string is reported with the reader's reason, after a sentence
    // saying the clipboard holds no groove.
    const Result<GrooveReading> reading = readGrooveShareString(text);
    if (!reading)
        return tell(tr("The clipboard holds no groove: %1").arg(reading.error().reason));
    const Result<QString> added = library()->add(reading->groove);
    if (!added)
        return tell(added.error().reason);
    selectName(*added);
    updateCommands();
}

// Returns null when there is no groove library; otherwise it builds the editor from the library's
// store and the context's practice.
GrooveEditorScreen* MyGroovesViewController::openEditor(ListViewController* from, ShellContext& context,
                                                        const QString& name) {
    if (context.grooves == nullptr)
        return nullptr;
    GrooveEditorServices services;
    services.store = &context.grooves->store();
    services.practice = context.practice;
    // The editor engraves edit after edit: one LilyPond stays running for it.
    services.engraving.resident = true;
    auto* editor = new GrooveEditorScreen(services, name);
    GrooveLibrary* grooves = context.grooves;
    // Saving or renaming in the editor makes the library reload, which through its changed signal
    // refreshes the lists connected to it. These connections live on the library, not on the list.
    QObject::connect(editor, &GrooveEditorScreen::saved, grooves, [grooves] { grooves->reload(); });
    QObject::connect(editor, &GrooveEditorScreen::renamed, grooves, [grooves] { grooves->reload(); });
    // A practise request may arrive after the list is gone, so a guarded pointer is checked first.
    // The groove is looked up by name at that moment, and a name no longer in the library is
    // ignored.
    QPointer<ListViewController> list(from);
    QObject::connect(editor, &GrooveEditorScreen::practiseRequested, from, [list, grooves](const QString& groove) {
        if (!list)
            return;
        if (const Pattern* pattern = grooves->patternNamed(groove))
            list->showLesson(*pattern, false);
    });
    // In a split view that isn't collapsed the editor takes the second column. Otherwise it is
    // pushed over the list and hides the bottom bar.
    auto* split = enclosingOf<SplitViewController>(from);
    if (split != nullptr && !split->isCollapsed()) {
        split->setSecondaryColumn(editor);
        return editor;
    }
    editor->setHidesBottomBarWhenPushed(true);
    if (NavigationStack* stack = from->navigationStack())
        stack->push(editor);
    else
        editor->deleteLater();
    return editor;
}

} // namespace quintavo
