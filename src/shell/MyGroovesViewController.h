#pragma once

#include "ListViewController.h"

class QAction;
class QPushButton;

namespace quintavo {

class GrooveEditorScreen;
class GrooveLibrary;

// "My Grooves": the user's own grooves, in the store's order, each a lesson
// like any other (a click opens it on the lesson screen). New, Duplicate,
// Rename and Delete (undone with Ctrl+Z or the message's "Undo"), Edit,
// and bringing grooves in from a .mid or .drums file or a share string.
class MyGroovesViewController : public ListViewController {
    Q_OBJECT

public:
    explicit MyGroovesViewController(ShellContext& context, QWidget* parent = nullptr);

    GrooveLibrary* library() const;
    // The name of the groove under the keyboard's row; empty when none.
    QString currentName() const;
    void selectName(const QString& name);

    // The commands, as the buttons, menu and keys run them. Each reports
    // what went wrong in the window's message bar.
    void newGroove();
    void duplicateGroove();
    void renameGroove(const QString& newName);
    void deleteGroove();
    void undoDelete();
    void editGroove();
    void importFile(const QString& path);
    void pasteShareString(const QString& text);

    // Opens the editor for a groove: beside the list in the wide layout,
    // over it otherwise.
    static GrooveEditorScreen* openEditor(ListViewController* from, ShellContext& context, const QString& name);

protected:
    QList<ListSection> buildSections() const override;
    void didSelect(const QModelIndex& index) override;
    void deleteRow(const QModelIndex& index) override;

private:
    void tell(const QString& text);
    void updateCommands();

    QPushButton* duplicateButton = nullptr;
    QPushButton* renameButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* editButton = nullptr;
    QAction* undoAction = nullptr;
    QString empty;
};

} // namespace quintavo
