/*
 * Turns the bytes of the deployment JSON into a DeploymentSettings value, checking each field and
 * stopping at the first problem with a text that names it. parse has no side effects and returns
 * either the settings or that text. shared() finds the bundled resource, reads it and parses it
 * once, ending the program through fatalStop on any failure. The helpers readText and
 * readWebAddress fill their target only on success and write the error otherwise, so each check in
 * parse is one condition followed by an early return.
 */
#include "DeploymentSettings.h"

#include "Bundle.h"
#include "FatalError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace quintavo {

namespace {

// Only http and https URLs with a host count, so a mailto or file URL, or one without a host, is
// refused.
bool isWebAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
           && !url.host().isEmpty();
}

// Reads a required text field; on failure fills `error` and returns false.
bool readText(const QJsonObject& object, const char* key, QString& into, QString& error) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString() || value.toString().isEmpty()) {
        error = QStringLiteral("\"%1\" must be a non-empty text").arg(QLatin1String(key));
        return false;
    }
    into = value.toString();
    return true;
}

// Strict parsing leaves malformed text as an invalid URL instead of a tolerantly corrected one,
// and isWebAddress then refuses it; `into` is left untouched on failure.
bool readWebAddress(const QString& text, const QString& what, QUrl& into, QString& error) {
    const QUrl url(text, QUrl::StrictMode);
    if (!isWebAddress(url)) {
        error = QStringLiteral("%1 is not a web address: %2").arg(what, text);
        return false;
    }
    into = url;
    return true;
}

} // namespace

std::variant<DeploymentSettings, QString> DeploymentSettings::parse(const QByteArray& json) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Syntax errors are reported before the shape of the document is checked.
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("not valid JSON: %1").arg(parseError.errorString());
    if (!document.isObject())
        return QStringLiteral("the top level must be an object");
    const QJsonObject root = document.object();

    DeploymentSettings settings;
    QString error;
    QString text;
    // Fields are checked in this order, so a file with several problems reports only the first of
    // them.
    if (!readText(root, "bundleIdentifier", settings.bundleIdentifier, error))
        return error;
    if (!readText(root, "analyticsAppIdentifier", settings.analyticsAppIdentifier, error))
        return error;
    // QUuid::fromString also accepts the braced form, so the length test limits the field to the
    // bare 36-character form; a null result means the text did not parse.
    if (settings.analyticsAppIdentifier.size() != 36
        || QUuid::fromString(settings.analyticsAppIdentifier).isNull())
        return QStringLiteral("\"analyticsAppIdentifier\" must be a UUID in its 36-character form");
    // The endpoint is optional: absent or an empty text leaves analyticsEndpoint empty, since
    // toString() of an undefined value is empty; a number or other non-text is refused.
    const QJsonValue endpoint = root.value(QLatin1String("analyticsEndpoint"));
    if (!endpoint.isUndefined() && !endpoint.isString())
        return QStringLiteral("\"analyticsEndpoint\" must be a text");
    if (!endpoint.toString().isEmpty()
        && !readWebAddress(endpoint.toString(), QStringLiteral("\"analyticsEndpoint\""), settings.analyticsEndpoint,
                           error))
        return error;
    // The newsletter address is required; it goes through the scratch `text` before it becomes a
    // URL.
    if (!readText(root, "newsletterAddress", text, error)
        || !readWebAddress(text, QStringLiteral("\"newsletterAddress\""), settings.newsletterAddress, error))
        return error;

    const QJsonValue rows = root.value(QLatin1String("linkRewrites"));
    // The count must match exactly, so a file with 6 or 8 rows is refused, not padded or
    // truncated.
    if (!rows.isArray() || rows.toArray().size() != linkRewriteCount)
        return QStringLiteral("\"linkRewrites\" must be a list of %1 rows").arg(linkRewriteCount);
    for (const QJsonValue& row : rows.toArray()) {
        LinkRewrite rewrite;
        // Any missing or non-text part of a row gives one generic message in place of readText's
        // specific error.
        if (!row.isObject() || !readText(row.toObject(), "prefix", rewrite.prefix, error)
            || !readText(row.toObject(), "replacement", text, error))
            return QStringLiteral("a \"linkRewrites\" row needs a \"prefix\" and a \"replacement\" text");
        if (!readWebAddress(text, QStringLiteral("link replacement"), rewrite.replacement, error))
            return error;
        // Rows keep their order in the file.
        settings.linkRewrites.append(rewrite);
    }

    const QJsonValue overrides = root.value(QLatin1String("subGenreDisplayOverrides"));
    if (!overrides.isObject())
        return QStringLiteral("\"subGenreDisplayOverrides\" must be an object");
    const QJsonObject overrideTable = overrides.toObject();
    for (auto it = overrideTable.begin(); it != overrideTable.end(); ++it) {
        // Both sides carry the two-character sort prefix that display names drop.
        if (it.key().size() < 3 || !it.value().isString() || it.value().toString().size() < 3)
            return QStringLiteral("sub-genre override \"%1\" needs a prefixed identifier and display identifier")
                .arg(it.key());
        // QMap keeps the overrides sorted by sub-genre key.
        settings.subGenreDisplayOverrides.insert(it.key(), it.value().toString());
    }
    return settings;
}

const DeploymentSettings& DeploymentSettings::shared() {
    // A function-local static is built once, even when first reached from several threads; because
    // every failure path ends in fatalStop, the returned reference always holds parsed settings.
    static const DeploymentSettings settings = [] {
        const auto path = Bundle::pathForResource(QStringLiteral("deployment"), QStringLiteral("json"));
        if (!path)
            fatalStop("Couldn't find deployment settings.", "DeploymentSettings");
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            fatalStop("Couldn't read deployment settings.", "DeploymentSettings");
        auto parsed = parse(file.readAll());
        if (const QString* error = std::get_if<QString>(&parsed))
            fatalStop(("Malformed deployment settings: " + *error).toStdString(), "DeploymentSettings");
        // Moved out of the variant, because the parsed copy is not used again.
        return std::get<DeploymentSettings>(std::move(parsed));
    }();
    return settings;
}

} // namespace quintavo
