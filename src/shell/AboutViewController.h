#pragma once

#include "ExternalLinks.h"

#include "platform/widgets/Screen.h"

#include <memory>

class QTabWidget;

namespace Ui {
class AboutViewController;
}

namespace quintavo {

class MessageBar;
class SwitchControl;
struct ShellContext;

// The settings, as pages: General (the position-marker switch, stored when
// the screen goes away by whatever route; resetting all completion progress
// after a confirmation; the mailing-list offer), then one page for each part
// of the program that has settings (journal, audio output, electronic kit).
// An address no program could open is said in the screen's message bar.
class AboutViewController : public Screen {
    Q_OBJECT

public:
    AboutViewController(ShellContext& context, UrlOpener opener, QWidget* parent = nullptr);
    ~AboutViewController() override;

    // Opens the settings window of the screen's window.
    static void present(Screen* from, ShellContext& context);

    SwitchControl* positionMarkerSwitch() const;
    QTabWidget* pages() const;
    MessageBar* messageBar() const { return messages; }

    // The button actions.
    void resetProgressButton();
    void newsletterButton();
    void done();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool openAddress(const QUrl& address);

    std::unique_ptr<Ui::AboutViewController> ui;
    ShellContext& context;
    UrlOpener open;
    MessageBar* messages;
};

} // namespace quintavo
