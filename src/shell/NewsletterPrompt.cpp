/*
 * Presents the mailing-list offer in two forms: as an alert with Sign up and Cancel, or as a
 * notice in a message bar. Both forms take their title and text from the same two helpers and open
 * the sign-up address through the opener they are given. presentNewsletterPrompt picks the notice
 * form for the main window that holds a screen.
 */
#include "NewsletterPrompt.h"

#include "MainWindow.h"

#include "platform/DeploymentSettings.h"
#include "platform/widgets/AlertScreen.h"
#include "platform/widgets/Localization.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/Screen.h"

#include <QPointer>

namespace quintavo {

namespace {

QString offerTitle() {
    return localized("Quintavo Mailing List");
}

QString offerText() {
    return localized("By signing up here you'll be notified of news related to Quintavo, live workshops by the author "
                     "of this app Tassovic.\nYou'll also receive a link to an exclusive video on how to improve your "
                     "time-feel and sense of rhythm on the drums.\nWe care about your privacy and will not share your "
                     "email address.");
}

} // namespace

AlertScreen* makeNewsletterAlert(const QUrl& signUpAddress, const UrlOpener& open) {
    auto* alert = new AlertScreen(offerTitle(), offerText());
    // The action captures the opener and the address by value, so the alert keeps them after the
    // caller's own copies are gone.
    alert->addAction({localized("Sign up"), AlertActionStyle::normal, [open, signUpAddress] { open(signUpAddress); }});
    alert->addAction({localized("Cancel"), AlertActionStyle::cancel, {}});
    return alert;
}

void offerNewsletter(MessageBar* bar, const QUrl& signUpAddress, const UrlOpener& open) {
    // The bar might be destroyed before Sign up runs, so it is guarded. If opening fails and the
    // bar is already gone, nothing is shown.
    QPointer<MessageBar> shown(bar);
    const auto signUp = [shown, signUpAddress, open] {
        if (!open(signUpAddress) && shown)
            shown->showMessage(unopenedAddressText(signUpAddress));
    };
    // The bar closes the notice on either button; Cancel does nothing more.
    bar->showMessage(offerTitle() + QStringLiteral(": ") + QString(offerText()).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                     MessageKind::notice,
                     {{localized("Sign up"), signUp}, {localized("Cancel"), {}}});
}

void presentNewsletterPrompt(Screen* over) {
    // A screen that isn't inside a MainWindow gets no offer.
    if (auto* window = qobject_cast<MainWindow*>(over->window()))
        offerNewsletter(window->messageBar(), DeploymentSettings::shared().newsletterAddress, desktopUrlOpener());
}

} // namespace quintavo
