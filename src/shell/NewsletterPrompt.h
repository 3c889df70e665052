#pragma once

#include "ExternalLinks.h"

#include <QUrl>

namespace quintavo {

class AlertScreen;
class MessageBar;
class Screen;

// The mailing-list offer as an alert (from the settings): "Sign up" opens the
// sign-up address through the opener, "Cancel" does nothing.
AlertScreen* makeNewsletterAlert(const QUrl& signUpAddress, const UrlOpener& open);

// The same offer as a notice in a message bar: it never takes the keyboard
// and never blocks the screen. "Sign up" opens the address; when no program
// opens it, the bar says so.
void offerNewsletter(MessageBar* bar, const QUrl& signUpAddress, const UrlOpener& open);

// Offers it in the message bar of the screen's main window, with the
// deployment's address and the desktop's opener.
void presentNewsletterPrompt(Screen* over);

} // namespace quintavo
