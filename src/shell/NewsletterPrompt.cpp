#include "NewsletterPrompt.h"

#include "platform/DeploymentSettings.h"
#include "platform/widgets/AlertScreen.h"
#include "platform/widgets/Localization.h"

namespace quintavo {

AlertScreen* makeNewsletterAlert(const QUrl& signUpAddress, const UrlOpener& open) {
    auto* alert = new AlertScreen(
        localized("Quintavo Mailing List"),
        localized("By signing up here you'll be notified of news related to Quintavo, live workshops by the author "
                  "of this app Tassovic.\nYou'll also receive a link to an exclusive video on how to improve your "
                  "time-feel and sense of rhythm on the drums.\nWe care about your privacy and will not share your "
                  "email address."));
    alert->addAction({localized("Sign up"), AlertActionStyle::normal, [open, signUpAddress] { open(signUpAddress); }});
    alert->addAction({localized("Cancel"), AlertActionStyle::cancel, {}});
    return alert;
}

void presentNewsletterPrompt(Screen* over) {
    over->presentAlert(makeNewsletterAlert(DeploymentSettings::shared().newsletterAddress, desktopUrlOpener()));
}

} // namespace quintavo
