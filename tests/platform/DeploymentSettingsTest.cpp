/*
 * Checks that DeploymentSettings::parse turns JSON bytes into a variant holding either a
 * DeploymentSettings value or an error text, and that the deployment.json shipped in the bundle
 * parses. validSettings builds one well-formed object. Each rejection case starts from a fresh
 * copy of it and makes a single edit, so a failure points at that edit alone. A death test points
 * the resource-folder environment variable at a temporary folder. It then expects
 * DeploymentSettings::shared to exit with status 1, first on a malformed file and again once the
 * file is gone.
 */
#include "platform/Bundle.h"
#include "platform/DeploymentSettings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quintavo {
namespace {

// The object every test starts from. It has no analyticsEndpoint key, and ReadsEveryValue relies
// on that to find the endpoint empty.
QJsonObject validSettings() {
    QJsonArray rows;
    // Builds exactly linkRewriteCount rows with numbered prefixes and replacements.
    // ReadsEveryValue expects seven of them and checks row 6, so it holds only while that count is
    // 7.
    for (int i = 0; i < DeploymentSettings::linkRewriteCount; ++i)
        rows.append(QJsonObject{{"prefix", QStringLiteral("https://store.example.com/%1").arg(i)},
                                {"replacement", QStringLiteral("https://example.org/%1").arg(i)}});
    return QJsonObject{
        {"bundleIdentifier", "org.example.Drums"},
        {"analyticsAppIdentifier", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {"newsletterAddress", "https://example.org/newsletter"},
        {"linkRewrites", rows},
        {"subGenreDisplayOverrides", QJsonObject{{"03Latin", "03Latin & Afro-Cuban"}}},
    };
}

// Hands parse the serialized bytes, as it would get them when read from a file, rather than the
// object itself.
QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson();
}

TEST(DeploymentSettings, ReadsEveryValue) {
    const auto parsed = DeploymentSettings::parse(json(validSettings()));
    // The streamed message is evaluated only when the assertion fails, so std::get<QString> is
    // reached only when the variant really holds the error text.
    ASSERT_TRUE(std::holds_alternative<DeploymentSettings>(parsed)) << qPrintable(std::get<QString>(parsed));
    const auto& settings = std::get<DeploymentSettings>(parsed);
    EXPECT_EQ(settings.bundleIdentifier, QStringLiteral("org.example.Drums"));
    EXPECT_EQ(settings.newsletterAddress, QUrl(QStringLiteral("https://example.org/newsletter")));
    // ASSERT rather than EXPECT, so at(6) below is never reached with fewer rows.
    ASSERT_EQ(settings.linkRewrites.size(), 7);
    EXPECT_EQ(settings.linkRewrites.at(6).prefix, QStringLiteral("https://store.example.com/6"));
    EXPECT_EQ(settings.linkRewrites.at(6).replacement, QUrl(QStringLiteral("https://example.org/6")));
    EXPECT_EQ(settings.subGenreDisplayOverrides.value(QStringLiteral("03Latin")), QStringLiteral("03Latin & Afro-Cuban"));
    // validSettings sets no analyticsEndpoint, so an absent key parses to an empty address rather
    // than to an error.
    EXPECT_TRUE(settings.analyticsEndpoint.isEmpty()) << "no endpoint: analytics stay off";
}

TEST(DeploymentSettings, RejectsMalformedFiles) {
    using Edit = std::function<void(QJsonObject&)>;
    // Each case carries its name so that the failing one is printed. The edits never add up,
    // because each runs on its own fresh copy.
    const std::vector<std::pair<const char*, Edit>> cases{
        {"missing bundle identifier", [](QJsonObject& o) { o.remove("bundleIdentifier"); }},
        {"analytics identifier not a UUID", [](QJsonObject& o) { o["analyticsAppIdentifier"] = "not-a-uuid"; }},
        {"analytics identifier in braces",
         [](QJsonObject& o) { o["analyticsAppIdentifier"] = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"; }},
        {"newsletter address not a web address", [](QJsonObject& o) { o["newsletterAddress"] = "mailto:x@example.org"; }},
        {"analytics endpoint not a web address", [](QJsonObject& o) { o["analyticsEndpoint"] = "file:///etc/passwd"; }},
        {"six link rows",
         [](QJsonObject& o) {
             QJsonArray rows = o["linkRewrites"].toArray();
             rows.removeLast();
             o["linkRewrites"] = rows;
         }},
        {"link replacement that is no address",
         [](QJsonObject& o) {
             QJsonArray rows = o["linkRewrites"].toArray();
             rows[2] = QJsonObject{{"prefix", "https://a.example/"}, {"replacement", "::not an address"}};
             o["linkRewrites"] = rows;
         }},
        {"override without a display identifier",
         [](QJsonObject& o) { o["subGenreDisplayOverrides"] = QJsonObject{{"03Latin", 3}}; }},
        {"override table missing", [](QJsonObject& o) { o.remove("subGenreDisplayOverrides"); }},
    };
    // The last two cases show that override values must be strings, and that the override table
    // itself must be present.
    for (const auto& [name, edit] : cases) {
        QJsonObject settings = validSettings();
        edit(settings);
        EXPECT_TRUE(std::holds_alternative<QString>(DeploymentSettings::parse(json(settings)))) << name;
    }
    // Raw texts that hold no JSON object: empty, cut off, an array and a bare string. Each must
    // yield an error text rather than settings.
    for (const char* text : {"", "{", "[]", "\"text\""})
        EXPECT_TRUE(std::holds_alternative<QString>(DeploymentSettings::parse(QByteArray(text)))) << text;
}

// Checks the file the program really ships, found through Bundle::pathForResource, against the
// same rules as the hand-built cases.
TEST(DeploymentSettings, ShippedFileIsValid) {
    const auto path = Bundle::pathForResource(QStringLiteral("deployment"), QStringLiteral("json"));
    ASSERT_TRUE(path.has_value());
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto parsed = DeploymentSettings::parse(file.readAll());
    EXPECT_TRUE(std::holds_alternative<DeploymentSettings>(parsed)) << qPrintable(std::get<QString>(parsed));
}

} // namespace
} // namespace quintavo

namespace quintavo {
namespace {

using DeploymentSettingsDeathTest = ::testing::Test;

// EXPECT_EXIT runs the call in a child process that inherits the environment set just before it.
// Each expected message is a regular expression, which is why the final dot at 113 is escaped.
TEST_F(DeploymentSettingsDeathTest, StopsTheProgramWhenTheShippedFileIsMalformed) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    QFile file(directory.filePath(QStringLiteral("deployment.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // bundleIdentifier holds a number instead of text, so parsing stops on that key and names it
    // in the message.
    file.write("{\"bundleIdentifier\": 5}");
    file.close();
    // The earlier value is saved so it can be put back at the end, keeping later tests independent
    // of this one.
    const QByteArray previous = qgetenv("QUINTAVO_RESOURCE_DIR");
    qputenv("QUINTAVO_RESOURCE_DIR", QFile::encodeName(directory.path()));
    EXPECT_EXIT(DeploymentSettings::shared(), ::testing::ExitedWithCode(1),
                "Fatal error in DeploymentSettings: Malformed deployment settings: \"bundleIdentifier\"");
    // With the file gone, shared fails one step earlier, at finding the file, so the second
    // message differs from the first.
    file.remove();
    EXPECT_EXIT(DeploymentSettings::shared(), ::testing::ExitedWithCode(1), "Couldn't find deployment settings\\.");
    qputenv("QUINTAVO_RESOURCE_DIR", previous);
}

} // namespace
} // namespace quintavo
