#pragma once

#include "platform/DeploymentSettings.h"

#include <QList>
#include <QUrl>

#include <optional>

namespace quintavo {

// What the credits page does with a navigation: nothing but the local page
// itself is ever shown inside; every followed link leaves through the
// desktop's opener, rewritten first when it starts with a prefix of the
// deployment's link table.
class CreditsLinkPolicy {
public:
    enum class Answer { allow, cancel };

    struct Decision {
        Answer answer = Answer::allow;
        std::optional<QUrl> open; // what to hand to the desktop, if anything
    };

    explicit CreditsLinkPolicy(QList<LinkRewrite> rewrites);

    // `activatedLink` is true when the user followed a link, false for the
    // page's own loading.
    Decision decide(const QUrl& address, bool activatedLink) const;

private:
    QList<LinkRewrite> rewrites;
};

} // namespace quintavo
