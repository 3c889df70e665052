#pragma once

#include "ExternalLinks.h"

#include <QUrl>

namespace quintavo {

class AlertScreen;
class Screen;

// The mailing-list offer: "Sign up" opens the sign-up address through the
// opener, "Cancel" does nothing.
AlertScreen* makeNewsletterAlert(const QUrl& signUpAddress, const UrlOpener& open);

// Presents the offer over the screen, with the deployment's address and the
// desktop's opener.
void presentNewsletterPrompt(Screen* over);

} // namespace quintavo
