#pragma once

#include <QUrl>

#include <functional>

namespace quintavo {

// Hands an address to the desktop (browser, mail program). Injected so that
// tests can see what would leave the program.
using UrlOpener = std::function<void(const QUrl&)>;

// Whether the desktop may be asked to open the address: only web pages
// (http, https, with a host) and mail addresses leave the program, never
// local files or other schemes a page could smuggle in.
bool isOpenableExternally(const QUrl& url);

// The desktop's opener (QDesktopServices) behind that check; a refused
// address prints one console line and opens nothing.
UrlOpener desktopUrlOpener();

} // namespace quintavo
