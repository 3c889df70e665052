#include "catalogue/NotationPictureNames.h"
#include "notation/LilyPondWriter.h"
#include "NotationCatalogue.h"
#include "notation/NotationPictureFinish.h"
#include "catalogue/NoteHeadMap.h"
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

namespace quintavo {
namespace {

NoteHeadMap shippedMap(const QString& name) {
    return NoteHeadMaps().mapFor(name);
}

// The maps come from the same LilyPond run as the pictures: they carry the
// same fingerprint.
TEST(ShippedNoteHeadMaps, EveryPictureHasTheMapOfItsOwnEngraving) {
    const NotationCatalogue catalogue =
        notationCatalogue(QStringLiteral(QUINTAVO_SOURCE_DIR) + QStringLiteral("/content"));
    ASSERT_TRUE(catalogue.diagnostics.isEmpty());
    NoteHeadMaps maps;
    for (const NotationPicture& picture : catalogue.pictures) {
        const NoteHeadMap map = maps.mapFor(picture.resourceName);
        EXPECT_EQ(map.sourceFingerprint, pictureSourceFingerprint(shippedPicture(picture.resourceName)))
            << qPrintable(picture.resourceName) << ": notation-heads.json is out of date: run scripts/generate-resources";
        EXPECT_FALSE(map.heads.isEmpty()) << qPrintable(picture.resourceName);
    }
}

// A few kinds of picture: straight sixteenths, a shuffle written straight,
// 6/8, flams, a fill, two bars. Each head lies on the ink of its note, the
// heads run left to right in time order, and each written note (and grace
// note) has one.
TEST(ShippedNoteHeadMaps, HeadsLieOnTheirNotesInTimeOrderOnePerNote) {
    const NotationCatalogue catalogue =
        notationCatalogue(QStringLiteral(QUINTAVO_SOURCE_DIR) + QStringLiteral("/content"));
    int checked = 0;
    for (const NotationPicture& picture : catalogue.pictures) {
        const QString& name = picture.resourceName;
        if (name != QLatin1String("Funk-Funk 1") && name != QLatin1String("Funk-Swung Sixteenth Funk") &&
            name != QLatin1String("Afro-Cuban-Afro-Cuban 6-8 1") && name != QLatin1String("Funk-Two-Bar Funk f1") &&
            name != QLatin1String("Drag Rudiments-Drag") && name != QLatin1String("Country-Country Shuffle"))
            continue;
        const auto score = notationScore(picture.source);
        ASSERT_TRUE(std::holds_alternative<NotationScore>(score));
        int notes = 0;
        for (const QList<Onset>* voice : {&std::get<NotationScore>(score).hands, &std::get<NotationScore>(score).feet})
            for (const Onset& onset : *voice)
                for (const DrumNote& note : onset.notes)
                    if (note.code != QLatin1String("sw"))
                        notes += 1 + (note.ornament == Ornament::flam ? 1 : note.ornament == Ornament::drag ? 2 : 0);
        const QImage image = shippedPicture(name).convertToFormat(QImage::Format_Grayscale8);
        const NoteHeadMap map = shippedMap(name);
        EXPECT_EQ(map.heads.size(), notes) << qPrintable(name);
        for (qsizetype i = 0; i < map.heads.size(); ++i) {
            const NoteHead& head = map.heads[i];
            int dark = 0;
            for (int y = head.box.top(); y <= head.box.bottom(); ++y)
                for (int x = head.box.left(); x <= head.box.right(); ++x)
                    dark += image.valid(x, y) && qGray(image.pixel(x, y)) < 128 ? 1 : 0;
            // A staff line through an empty box darkens a seventh of it.
            EXPECT_GT(dark, head.box.width() * head.box.height() * 35 / 100) << qPrintable(name) << " head " << i;
            if (i > 0) {
                const NoteHead& before = map.heads[i - 1];
                EXPECT_LE(std::pair(before.bar, before.tick), std::pair(head.bar, head.tick)) << qPrintable(name);
                // A grace note before the first beat is played at the end of
                // the pass before, and drawn at the start.
                const NotationScore& written = std::get<NotationScore>(score);
                const int at = head.bar * written.pass.beatsPerBar * 480 + head.tick;
                const bool wrappedGrace = at > written.pass.ticks() - 60;
                if (std::pair(before.bar, before.tick) < std::pair(head.bar, head.tick) && !wrappedGrace) {
                    EXPECT_LT(before.box.left(), head.box.left()) << qPrintable(name) << " head " << i;
                }
            }
        }
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

} // namespace
} // namespace quintavo
