#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QMenuBar;
class QTreeWidget;

namespace quintavo {

// One command with its keys, as a window's menus hold it.
struct ShortcutRow {
    QString menu;    // the menu's title, without its mnemonic
    QString command; // the command's title, without its mnemonic
    QString keys;    // every key of the command, as the desktop writes them
};

// Every command in the menus (submenus included) that has a key, menu by
// menu in their order; read from the actions themselves, so the list is as
// current as the menus.
QList<ShortcutRow> shortcutRows(const QMenuBar* menus);

// Help ▸ Keyboard Shortcuts: the window's commands and their keys in a list
// that the arrow keys move through, read when the dialog opens.
class ShortcutsDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShortcutsDialog(const QMenuBar* menus, QWidget* window);

    static ShortcutsDialog* showFor(QWidget* window, const QMenuBar* menus);

    QTreeWidget* list() const { return rows; }

private:
    QTreeWidget* rows;
};

// Help ▸ Quintavo Guide: the short guide shipped beside the program.
class GuideDialog : public QDialog {
    Q_OBJECT

public:
    explicit GuideDialog(QWidget* window);

    static GuideDialog* showFor(QWidget* window);
};

} // namespace quintavo
