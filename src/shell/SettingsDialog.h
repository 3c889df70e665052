#pragma once

#include "ExternalLinks.h"

#include <QDialog>

class QTextBrowser;

namespace quintavo {

class AboutViewController;
class MessageBar;
struct ShellContext;

// The settings in a window of their own beside the main window, not a sheet
// over it: the pages of the settings screen and a Close button that Return
// presses. A wheel that passes over a spin or combo box never changes it.
// One per main window; it is deleted when closed.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    SettingsDialog(ShellContext& context, UrlOpener opener, QWidget* window);

    // Shows the window's settings, made if needed, and brings them forward.
    static SettingsDialog* showFor(QWidget* window, ShellContext& context);

    AboutViewController* settings() const { return screen; }

private:
    AboutViewController* screen;
};

// About Quintavo: the version, the catalogue's size and the credits page,
// whose links always leave through the desktop's opener (rewritten by the
// deployment's table first); an address no program opened is said in the
// window. One per main window; it is deleted when closed.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(ShellContext& context, UrlOpener opener, QWidget* window);

    static AboutDialog* showFor(QWidget* window, ShellContext& context);

    static QString versionText();
    QTextBrowser* creditsView() const { return credits; }
    MessageBar* messageBar() const { return messages; }

    // The link policy applied to a navigation of the credits page.
    void followLink(const QUrl& address, bool activatedLink);

private:
    UrlOpener open;
    QTextBrowser* credits;
    MessageBar* messages;
};

} // namespace quintavo
