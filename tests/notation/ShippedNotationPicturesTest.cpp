#include "catalogue/NotationPictureNames.h"
#include "notation/LilyPondWriter.h"
#include "NotationCatalogue.h"
#include "notation/NotationPictureFinish.h"
#include "catalogue/DataStore.h"
#include "platform/Bundle.h"

#include <QImage>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// The fills screen's rule, written out here on its own: the pattern's name
// without a last word that is a whole number of at least 1.
QString fillPictureBaseName(const QString& name) {
    const qsizetype space = name.lastIndexOf(QLatin1Char(' '));
    if (space < 0)
        return name;
    bool isNumber = false;
    const qlonglong number = name.mid(space + 1).toLongLong(&isNumber);
    const bool digitsOnly =
        std::all_of(name.begin() + space + 1, name.end(), [](QChar c) { return c.isDigit(); });
    return isNumber && digitsOnly && number >= 1 ? name.left(space) : name;
}

TEST(FillPictureBaseName, DropsOnlyATrailingPositiveWholeNumber) {
    const std::pair<const char*, const char*> cases[] = {{"Funk 5", "Funk"},
                                                         {"Funk", "Funk"},
                                                         {"Son Clave 2-3", "Son Clave 2-3"},
                                                         {"Groove 0", "Groove 0"},
                                                         {"Two-Bar Funk", "Two-Bar Funk"},
                                                         {"Beat 12", "Beat"}};
    for (const auto& [name, base] : cases)
        EXPECT_EQ(fillPictureBaseName(QString::fromUtf8(name)), QString::fromUtf8(base)) << name;
}

QImage shippedPicture(const QString& name) {
    const std::optional<QString> path = Bundle::pathForResource(name, QStringLiteral("png"));
    return path ? QImage(*path, "PNG") : QImage();
}

void expectMethodBookPicture(const QImage& picture, const QString& name) {
    ASSERT_FALSE(picture.isNull()) << qPrintable(name) << ".png is missing: run scripts/generate-resources";
    EXPECT_EQ(picture.format(), QImage::Format_Grayscale8) << qPrintable(name);
    // A white corner becomes transparent on screen; a grey one would show.
    EXPECT_EQ(qGray(picture.pixel(0, 0)), 255) << qPrintable(name);
    EXPECT_EQ(qGray(picture.pixel(picture.width() - 1, picture.height() - 1)), 255) << qPrintable(name);
    EXPECT_GT(picture.width(), 1800) << qPrintable(name);
    EXPECT_LT(picture.width(), 2200) << qPrintable(name);
}

TEST(ShippedNotationPictures, EveryPatternHasItsNotationPicture) {
    int checked = 0;
    for (const Genre& genre : DataStore::shared().genres) {
        for (const SubGenre& subGenre : genre.subGenres) {
            for (const Pattern& pattern : subGenre.patterns) {
                if (pattern.genreName == QLatin1String("Technique"))
                    continue;
                expectMethodBookPicture(shippedPicture(pattern.fullName()), pattern.fullName());
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100);
}

TEST(ShippedNotationPictures, EveryFillHasItsFillPicture) {
    int checked = 0;
    for (const Genre& genre : DataStore::shared().genres) {
        for (const SubGenre& subGenre : genre.subGenres) {
            for (const Pattern& pattern : subGenre.patterns) {
                if (!pattern.fills)
                    continue;
                for (qsizetype index = 0; index < pattern.fills->size(); ++index) {
                    const QString name = pattern.subGenreName() + QLatin1Char('-') +
                                         fillPictureBaseName(pattern.name()) +
                                         QStringLiteral(" f%1").arg(index + 1);
                    expectMethodBookPicture(shippedPicture(name), name);
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 100);
}

// A left-handed drummer sees the twin with the hands swapped where one
// ships, and the picture itself where the music shows no sticking.
TEST(ShippedNotationPictures, LeftHandedDrummersSeeTheSwappedStickingWhereThereIsOne) {
    const NotationCatalogue catalogue =
        notationCatalogue(QStringLiteral(QUINTAVO_SOURCE_DIR) + QStringLiteral("/content"));
    int twins = 0;
    int plain = 0;
    for (const NotationPicture& picture : catalogue.pictures) {
        if (picture.source.leftHanded)
            continue;
        const QString shown = notationPictureName(picture.resourceName, true);
        const bool hasTwin = shown == leftHandedPictureName(picture.resourceName);
        (hasTwin ? twins : plain)++;
        EXPECT_EQ(notationPictureName(picture.resourceName, false), picture.resourceName);
        if (!hasTwin) {
            EXPECT_EQ(shown, picture.resourceName);
        }
    }
    EXPECT_GT(twins, 10);
    EXPECT_GT(plain, 100);
    EXPECT_EQ(notationPictureName(QStringLiteral("Roll Rudiments-Single Stroke Roll"), true),
              QStringLiteral("Roll Rudiments-Single Stroke Roll left"));
}

// Pixels differ between LilyPond builds, the text it engraves from does not:
// each picture carries the fingerprint of its LilyPond text.
TEST(ShippedNotationPictures, WereEngravedFromTheContentAsItIsNow) {
    const NotationCatalogue catalogue =
        notationCatalogue(QStringLiteral(QUINTAVO_SOURCE_DIR) + QStringLiteral("/content"));
    ASSERT_TRUE(catalogue.diagnostics.isEmpty()) << qPrintable(catalogue.diagnostics.first().text());
    for (const NotationPicture& picture : catalogue.pictures) {
        const auto score = notationScore(picture.source);
        ASSERT_TRUE(std::holds_alternative<NotationScore>(score)) << qPrintable(picture.resourceName);
        const QString source = lilyPondSource(std::get<NotationScore>(score));
        EXPECT_EQ(pictureSourceFingerprint(shippedPicture(picture.resourceName)), sourceFingerprint(source))
            << qPrintable(picture.resourceName) << ".png is out of date: run scripts/generate-resources";
    }
}

} // namespace
} // namespace quintavo
