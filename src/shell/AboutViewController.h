#pragma once

#include "CreditsLinkPolicy.h"
#include "ExternalLinks.h"

#include "platform/widgets/Screen.h"

#include <memory>

class QTextBrowser;

namespace Ui {
class AboutViewController;
}

namespace quintavo {

class SwitchControl;
struct ShellContext;

// The settings screen: version and catalogue size, the position-marker
// switch (stored when the screen goes away, by whatever route), resetting
// all completion progress after a confirmation, the mailing-list offer, and
// the credits page, whose links always leave through the desktop's opener.
class AboutViewController : public Screen {
    Q_OBJECT

public:
    AboutViewController(ShellContext& context, UrlOpener opener, QWidget* parent = nullptr);
    ~AboutViewController() override;

    // Presents a new settings screen over the screen, as a sheet.
    static void present(Screen* from, ShellContext& context);

    QString versionText() const;
    QTextBrowser* creditsView() const;
    SwitchControl* positionMarkerSwitch() const;

    // The button actions.
    void resetProgressButton();
    void newsletterButton();
    void done();

    // The link policy applied to a navigation of the credits page.
    void followLink(const QUrl& address, bool activatedLink);

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::AboutViewController> ui;
    ShellContext& context;
    UrlOpener open;
    CreditsLinkPolicy linkPolicy;
};

} // namespace quintavo
