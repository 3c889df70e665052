#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace quintavo {

// Hands an address to the desktop (browser, mail program) and says whether a
// program took it. Injected so that tests can see what would leave the
// program.
using UrlOpener = std::function<bool(const QUrl&)>;

// Whether the desktop may be asked to open the address: only web pages
// (http, https, with a host) and mail addresses leave the program, never
// local files or other schemes a page could smuggle in.
bool isOpenableExternally(const QUrl& url);

// The desktop's opener (QDesktopServices) behind that check; a refused
// address prints one console line and opens nothing. False when the address
// was refused or no program took it.
UrlOpener desktopUrlOpener();

// What the window says when no program opened an address: the address
// itself, so the user can copy it.
QString unopenedAddressText(const QUrl& address);

} // namespace quintavo
