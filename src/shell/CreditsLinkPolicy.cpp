#include "CreditsLinkPolicy.h"

#include <QUrlQuery>

namespace quintavo {

namespace {

// A mail link is handed on as its address and subject only: the other
// fields a mail program takes (attach=, body=, cc=, bcc=) are not the
// credits' to fill, and `attach=/etc/passwd` would mail a file.
QUrl mailAddressAndSubject(const QUrl& link) {
    if (link.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
        return link;
    QUrl kept;
    kept.setScheme(QStringLiteral("mailto"));
    kept.setPath(link.path());
    const auto items = QUrlQuery(link).queryItems(QUrl::FullyEncoded);
    for (const auto& [field, value] : items) {
        if (field.compare(QLatin1String("subject"), Qt::CaseInsensitive) == 0) {
            kept.setQuery(QStringLiteral("subject=") + value, QUrl::StrictMode);
            break;
        }
    }
    return kept;
}

} // namespace

CreditsLinkPolicy::CreditsLinkPolicy(QList<LinkRewrite> rewrites) : rewrites(std::move(rewrites)) {}

CreditsLinkPolicy::Decision CreditsLinkPolicy::decide(const QUrl& address, bool activatedLink) const {
    // A navigation without an address has nothing to show or open.
    if (address.isEmpty())
        return {Answer::cancel, std::nullopt};
    const QString text = address.toString();
    for (const LinkRewrite& rewrite : rewrites) {
        if (text.startsWith(rewrite.prefix))
            return {Answer::cancel, mailAddressAndSubject(rewrite.replacement)};
    }
    if (activatedLink)
        return {Answer::cancel, mailAddressAndSubject(address)};
    return {Answer::allow, std::nullopt};
}

} // namespace quintavo
