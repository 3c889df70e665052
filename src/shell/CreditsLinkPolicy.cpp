#include "CreditsLinkPolicy.h"

namespace quintavo {

CreditsLinkPolicy::CreditsLinkPolicy(QList<LinkRewrite> rewrites) : rewrites(std::move(rewrites)) {}

CreditsLinkPolicy::Decision CreditsLinkPolicy::decide(const QUrl& address, bool activatedLink) const {
    // A navigation without an address has nothing to show or open.
    if (address.isEmpty())
        return {Answer::cancel, std::nullopt};
    const QString text = address.toString();
    for (const LinkRewrite& rewrite : rewrites) {
        if (text.startsWith(rewrite.prefix))
            return {Answer::cancel, rewrite.replacement};
    }
    if (activatedLink)
        return {Answer::cancel, address};
    return {Answer::allow, std::nullopt};
}

} // namespace quintavo
