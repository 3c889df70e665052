#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <variant>

namespace quintavo {

// One row of the about screen's link table: a tapped link that starts with
// `prefix` opens `replacement` instead.
struct LinkRewrite {
    QString prefix;
    QUrl replacement;
};

// Values that belong to a deployment of the program rather than to its code,
// read from the resource "deployment.json". Version and build number come from
// the build (BuildInfo.h).
struct DeploymentSettings {
    static constexpr int linkRewriteCount = 7;

    QString bundleIdentifier;
    QString analyticsAppIdentifier; // textual UUID, 36 characters
    QUrl analyticsEndpoint;         // empty: analytics are off
    QUrl newsletterAddress;
    QList<LinkRewrite> linkRewrites;
    QMap<QString, QString> subGenreDisplayOverrides; // sub-genre identifier -> display identifier

    // The settings shipped with the program, read on first use; a missing or
    // malformed file is a fatal stop.
    static const DeploymentSettings& shared();

    // Parses the file's bytes: the settings, or a text saying what is wrong.
    static std::variant<DeploymentSettings, QString> parse(const QByteArray& json);
};

} // namespace quintavo
