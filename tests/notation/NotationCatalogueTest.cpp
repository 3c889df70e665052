/*
 * Builds notation catalogues from short inline drum files and checks which pictures they name,
 * which pictures get left-handed twins, and that faulty content yields diagnostics and no
 * pictures. The genre helper parses one drum text into a GenreSource. The pictureNames helper
 * reduces a catalogue to its resource names, so each test compares plain string lists. The
 * stickingOf helper renders a picture's source to a score and joins the sticking of each hand
 * onset.
 */
#include "NotationCatalogue.h"

#include "content/DrumsParser.h"

#include <gtest/gtest.h>

namespace quintavo {
namespace {

// The identifier doubles as the folder in the parsed path, giving for example "01Funk &
// Soul/t.drums", and fills the first two fields of the GenreSource.
GenreSource genre(const char* identifier, const QString& drumsText) {
    const QString file = QStringLiteral("%1/t.drums").arg(QLatin1String(identifier));
    const ParsedDrumsFile parsed = parseDrumsFile(file, drumsText);
    // gtest evaluates the streamed message only when the expectation fails, so first() is reached
    // only when there is at least one diagnostic.
    EXPECT_TRUE(parsed.diagnostics.isEmpty()) << qPrintable(parsed.diagnostics.first().text());
    return GenreSource{QLatin1String(identifier), QLatin1String(identifier), {parsed.subGenre}};
}

// The names stay index for index with catalogue.pictures, which lets a test turn a name's position
// back into its picture.
QStringList pictureNames(const NotationCatalogue& catalogue) {
    QStringList names;
    for (const NotationPicture& picture : catalogue.pictures)
        names.append(picture.resourceName);
    return names;
}

// The patterns are listed out of order. The second pattern plays the first one's fills, the third
// has its own fills, and "Son Clave 2-3" ends in a word that is not a whole number.
const char* funk = R"(subgenre: 03Funk
pattern: 02Funk 2=Tower
tempo: 96
difficulty: 2
fills from: 01Funk 1
> Two.
groove:
  sn ----x-------x---
pattern: 01Funk 1
tempo: 96
difficulty: 2
> One.
groove:
  sn ----x-------x---
fill 1:
  sn xxxxxxxxxxxxxxxx
fill 2:
  sn x-x-x-x-x-x-x-x-
pattern: 04Funk 3
tempo: 96
difficulty: 2
> Three, on the ride, with fills that keep the ride.
groove:
  ride xxxxxxxx
fill 1:
  ride xxxx----
  sn   ----xxxx
pattern: 03Son Clave 2-3
tempo: 96
difficulty: 2
> Clave.
groove:
  sn x-x-
fill 1:
  sn xxxx
)";

// This pattern has no tempo and no groove, and no picture of it is expected.
const char* technique = R"(subgenre: 00Technique
pattern: 01Matched Grip
difficulty: 1
> Grip.
)";

// This pattern has no stick row, yet a left twin is expected for it.
const char* rudiments = R"(subgenre: 01Roll Rudiments
pattern: 01Single Stroke Roll
tempo: 90
difficulty: 1
> Alternate.
groove:
  sn xxxxxxxxxxxxxxxx
)";

// Numbered patterns share the first one's fill pictures when they play its
// fills; one with fills of its own has them under its own name.
TEST(NotationCatalogue, NamesPatternsAndSharedFillsAsTheScreensLookThemUp) {
    ContentSource content;
    content.directory = QStringLiteral("content");
    content.genres = {genre("01Funk & Soul", QString::fromUtf8(funk)),
                      genre("90Rudiments", QString::fromUtf8(rudiments)),
                      genre("96Technique", QString::fromUtf8(technique))};
    const NotationCatalogue catalogue = notationCatalogue(content);
    ASSERT_TRUE(catalogue.diagnostics.isEmpty()) << qPrintable(catalogue.diagnostics.first().text());
    // The expected list is in plain string order, so "Funk 3 f1" sorts before "Funk f1". The two
    // fills of Funk 1 are named without their number, and Funk 2 adds no fill picture of its own.
    // Technique yields nothing.
    EXPECT_EQ(pictureNames(catalogue),
              (QStringList{"Funk-Funk 1", "Funk-Funk 2", "Funk-Funk 3", "Funk-Funk 3 f1", "Funk-Funk f1",
                           "Funk-Funk f2", "Funk-Son Clave 2-3", "Funk-Son Clave 2-3 f1",
                           "Roll Rudiments-Single Stroke Roll", "Roll Rudiments-Single Stroke Roll left"}));
    // fullSticking holds exactly for the pictures of the Roll Rudiments sub-genre.
    for (const NotationPicture& picture : catalogue.pictures)
        EXPECT_EQ(picture.source.fullSticking, picture.resourceName.startsWith(QLatin1String("Roll")))
            << qPrintable(picture.resourceName);
}

// This yields one entry per hand onset, with the strings inside an onset joined by '/'. If
// notationScore fails, the expectation fails and the list comes back empty.
QStringList stickingOf(const NotationSource& source) {
    const auto score = notationScore(source);
    EXPECT_TRUE(std::holds_alternative<NotationScore>(score));
    QStringList lines;
    if (const auto* notation = std::get_if<NotationScore>(&score))
        for (const Onset& onset : notation->hands)
            lines.append(onset.sticking.join(QLatin1Char('/')));
    return lines;
}

// Only a picture that shows a sticking row has a left-handed twin, and the
// twin is the same music with every hand the other one, grace notes too.
TEST(NotationCatalogue, LeftHandedTwinsSwapTheHandsOfTheStickingRow) {
    // Each "f" is a flam on the sticking below it. For example, a flam led by R becomes "lR", a
    // grace on the other hand written lower case before the main stroke.
    const char* stuck = R"(subgenre: 01Roll Rudiments
pattern: 01Flam Tap
tempo: 90
difficulty: 1
> Flams.
groove:
  sn    fxfxfxfx
  stick RRLLRRLL
)";
    ContentSource content;
    content.directory = QStringLiteral("content");
    content.genres = {genre("01Funk & Soul", QString::fromUtf8(funk)),
                      genre("90Rudiments", QString::fromUtf8(stuck))};
    const NotationCatalogue catalogue = notationCatalogue(content);
    ASSERT_TRUE(catalogue.diagnostics.isEmpty()) << qPrintable(catalogue.diagnostics.first().text());
    const QStringList names = pictureNames(catalogue);
    EXPECT_EQ(names.filter(QStringLiteral(" left")), QStringList{"Roll Rudiments-Flam Tap left"});

    const NotationPicture& right = catalogue.pictures.at(names.indexOf(QStringLiteral("Roll Rudiments-Flam Tap")));
    const NotationPicture& left = catalogue.pictures.at(names.indexOf(QStringLiteral("Roll Rudiments-Flam Tap left")));
    EXPECT_FALSE(right.source.leftHanded);
    EXPECT_TRUE(left.source.leftHanded);
    // For the twin, every letter changes hand, so the first "lR" becomes "rL".
    EXPECT_EQ(stickingOf(right.source), (QStringList{"lR", "R", "rL", "L", "lR", "R", "rL", "L"}));
    EXPECT_EQ(stickingOf(left.source), (QStringList{"rL", "L", "lR", "R", "rL", "L", "lR", "R"}));
}

TEST(NotationCatalogue, MakesNoPicturesFromFaultyContent) {
    ContentSource content;
    content.directory = QStringLiteral("content");
    content.genres = {
        genre("01Funk & Soul", QString::fromUtf8(funk).replace(QStringLiteral("tempo: 96\n"), QString()))};
    const NotationCatalogue catalogue = notationCatalogue(content);
    EXPECT_FALSE(catalogue.diagnostics.isEmpty());
    EXPECT_TRUE(catalogue.pictures.isEmpty());
}

} // namespace
} // namespace quintavo
