/*
 * Builds the two Help dialogs. The shortcuts list is read from the menu bar's actions each time it
 * opens: shortcutRows walks each top-level menu, recursing through submenus, and strips mnemonics.
 * The dialog then groups consecutive rows with the same menu title under a bold header. The guide
 * dialog loads the bundled guide.md as Markdown and shows a fallback line if it is missing or
 * empty. Both dialogs delete themselves on close.
 */
#include "HelpWindows.h"

#include "DialogWindows.h"

#include "platform/Bundle.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quintavo {

namespace {

QString withoutMnemonic(QString title) {
    // A doubled ampersand is a literal one, so it is parked as \x01 while the single mnemonic
    // ampersands are removed. For example, "Save && &Quit" becomes "Save & Quit".
    title.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    title.remove(QLatin1Char('&'));
    title.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return title;
}

// Commands in submenus are filed under the top-level menu's title, not the submenu's.
void collect(const QMenu* menu, const QString& menuTitle, QList<ShortcutRow>& rows) {
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu() != nullptr) {
            collect(action->menu(), menuTitle, rows);
            continue;
        }
        QStringList keys;
        for (const QKeySequence& key : action->shortcuts())
            keys.append(key.toString(QKeySequence::NativeText));
        // Commands without any key are left out. Several keys are joined with ", ".
        if (!keys.isEmpty())
            rows.append({menuTitle, withoutMnemonic(action->text()), keys.join(QStringLiteral(", "))});
    }
}

} // namespace

QList<ShortcutRow> shortcutRows(const QMenuBar* menus) {
    QList<ShortcutRow> rows;
    for (const QAction* entry : menus->actions())
        if (entry->menu() != nullptr)
            collect(entry->menu(), withoutMnemonic(entry->text()), rows);
    return rows;
}

ShortcutsDialog::ShortcutsDialog(const QMenuBar* menus, QWidget* window)
    : QDialog(window), rows(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("ShortcutsDialog"));
    setWindowTitle(tr("Keyboard Shortcuts"));
    setAttribute(Qt::WA_DeleteOnClose);
    rows->setColumnCount(2);
    rows->setHeaderLabels({tr("Command"), tr("Key")});
    rows->setRootIsDecorated(false);
    rows->setItemsExpandable(false);
    rows->setAccessibleName(tr("Keyboard shortcuts"));
    QTreeWidgetItem* group = nullptr;
    for (const ShortcutRow& row : shortcutRows(menus)) {
        // A new header starts whenever the menu title changes. Rows arrive menu by menu, so each
        // menu gets one header unless two adjacent menus share a title.
        if (group == nullptr || group->text(0) != row.menu) {
            group = new QTreeWidgetItem(rows, {row.menu});
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
            // Headers are enabled but not selectable.
            group->setFlags(Qt::ItemIsEnabled);
            group->setFirstColumnSpanned(true);
        }
        new QTreeWidgetItem(group, {row.command, row.keys});
    }
    rows->expandAll();
    rows->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    rows->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    rows->header()->setStretchLastSection(false);
    // The list starts on the first command so the arrow keys work at once. This is skipped when no
    // command has a key.
    if (rows->topLevelItemCount() > 0 && rows->topLevelItem(0)->childCount() > 0)
        rows->setCurrentItem(rows->topLevelItem(0)->child(0));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rows, 1);
    layout->addWidget(closeButtonBox(this));
    resize(460, 520);
    rows->setFocus();
}

ShortcutsDialog* ShortcutsDialog::showFor(QWidget* window, const QMenuBar* menus) {
    // Read anew each time: the menus follow the lesson that is active.
    delete window->findChild<ShortcutsDialog*>(QString(), Qt::FindDirectChildrenOnly);
    return showOwnedDialog<ShortcutsDialog>(window, [&] { return new ShortcutsDialog(menus, window); });
}

GuideDialog::GuideDialog(QWidget* window) : QDialog(window) {
    setObjectName(QStringLiteral("GuideDialog"));
    setWindowTitle(tr("Quintavo Guide"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QTextBrowser(this);
    text->setOpenExternalLinks(false);
    // With both link options off, clicking a link in the guide neither navigates in place nor
    // reaches the desktop.
    text->setOpenLinks(false);
    QString guide;
    if (const auto path = Bundle::pathForResource(QStringLiteral("guide"), QStringLiteral("md"))) {
        QFile file(*path);
        if (file.open(QIODevice::ReadOnly))
            guide = QString::fromUtf8(file.readAll());
    }
    // A missing resource, an unreadable file and an empty file all end in the same message.
    if (guide.isEmpty())
        text->setPlainText(tr("The guide is missing from this installation."));
    else
        text->setMarkdown(guide);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text, 1);
    layout->addWidget(closeButtonBox(this));
    resize(600, 640);
    text->setFocus();
}

GuideDialog* GuideDialog::showFor(QWidget* window) {
    return showOwnedDialog<GuideDialog>(window, [&] { return new GuideDialog(window); });
}

} // namespace quintavo
