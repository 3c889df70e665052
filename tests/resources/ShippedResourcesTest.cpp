/*
 * Checks that resources shipped with the application agree with the code and configuration that
 * use them. A helper reads a bundled resource into memory. The tests compare each difficulty
 * picture with what drawDifficultyPicture draws, require every link on the credits page to be a
 * web address, and check the deployment values against the credits page and the shared catalogue.
 */
#include "DifficultyPicture.h"

#include "catalogue/DataStore.h"
#include "platform/Bundle.h"
#include "platform/DeploymentSettings.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

namespace quintavo {
namespace {

// Returns an empty array both when the bundle lacks the resource and when it cannot be opened, so
// callers treat emptiness as absence.
QByteArray shipped(const char* name, const char* type) {
    const auto path = Bundle::pathForResource(QLatin1String(name), QLatin1String(type));
    if (!path)
        return {};
    QFile file(*path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ShippedResources, DifficultyPicturesMatchTheirDrawing) {
    for (int difficulty = 1; difficulty <= difficultyLevels; ++difficulty) {
        const QByteArray bytes = shipped(qPrintable(QStringLiteral("difficulty%1").arg(difficulty)), "png");
        ASSERT_FALSE(bytes.isEmpty()) << difficulty;
        // The decoded pixels are brought to premultiplied ARGB before they are compared with the
        // drawing.
        const QImage picture = QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(picture, drawDifficultyPicture(difficulty, 2))
            << "difficulty" << difficulty << ".png is out of date: run scripts/generate-resources";
    }
}

TEST(ShippedResources, CreditsLinkOnlyToWebAddresses) {
    const QString page = QString::fromUtf8(shipped("credits", "html"));
    ASSERT_FALSE(page.isEmpty());
    const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    int links = 0;
    // The counter advances in the loop's increment, once per matched href, so links ends as the
    // number of links checked.
    for (auto match = link.globalMatch(page); match.hasNext(); ++links) {
        // StrictMode makes a malformed address invalid instead of quietly correcting it.
        const QUrl url(match.next().captured(1), QUrl::StrictMode);
        EXPECT_TRUE(url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
            << qPrintable(url.toString());
    }
    EXPECT_GT(links, 0);
    for (const char* credit : {"FluidSynth", "Qt", "libplist", "MIT"})
        EXPECT_TRUE(page.contains(QLatin1String(credit))) << credit;
}

TEST(ShippedResources, DeploymentValuesFitTheShippedContent) {
    const DeploymentSettings& settings = DeploymentSettings::shared();
    // The analytics identifier must parse as a UUID.
    EXPECT_FALSE(QUuid::fromString(settings.analyticsAppIdentifier).isNull());
    EXPECT_NE(QUuid::fromString(settings.analyticsAppIdentifier), QUuid(QStringLiteral("00000000-0000-4000-8000-000000000000")));
    // Every rewrite prefix should be a link that the credits page really has.
    const QString page = QString::fromUtf8(shipped("credits", "html"));
    // Each rewrite prefix must appear directly after an href=" on the credits page.
    for (const LinkRewrite& rewrite : settings.linkRewrites)
        EXPECT_TRUE(page.contains(QStringLiteral("href=\"") + rewrite.prefix)) << qPrintable(rewrite.prefix);
    // A display override for a sub-genre that does not exist would be dead configuration.
    for (auto it = settings.subGenreDisplayOverrides.begin(); it != settings.subGenreDisplayOverrides.end(); ++it)
        EXPECT_NE(DataStore::shared().subGenreNamed(it.key()), nullptr) << qPrintable(it.key());
}

} // namespace
} // namespace quintavo
