/*
 * Checks that symbol names resolve and draw. The names come from a fixed product list, from
 * numbered circles, and from a scan of the program's sources. The drawing tests cover a single
 * tint colour, bold against regular ink, distinct numbered circles, icons at two pixel ratios, and
 * an abort on unknown names. inkedPixels is the shared measure of drawn ink, and
 * symbolNamesInSources walks QUINTAVO_SOURCE_DIR/src so that symbols added in code are tested
 * without being listed here.
 */
#include "platform/widgets/SymbolImages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// A pixel counts as inked when its alpha is above 128, so faint anti-aliased edges are ignored.
int inkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    }
    return inked;
}

// Every symbol name written in the program's sources: the literals of calls
// into SymbolImages, any literal that reads like a filled symbol, symbol
// names given to a HUD, and "symbolName" properties of .ui files.
QSet<QString> symbolNamesInSources() {
    // Group 3 captures everything after the call or assignment up to the next semicolon, so
    // literals are sought only within that statement.
    const QRegularExpression call(
        QStringLiteral("(SymbolImages::(image|icon|paint|apply)|Hud::show|symbolName\\s*=)"
                       "\\s*\\(?([^;]*)"));
    // Matches only dotted lowercase literals such as "music.note"; a single word like "star"
    // inside a call is not picked up.
    const QRegularExpression literal(QStringLiteral("\"([a-z0-9]+(\\.[a-z0-9]+)+)\""));
    // Any literal ending in ".fill" is taken from anywhere in the file, even outside the
    // recognised calls.
    const QRegularExpression filled(QStringLiteral("\"([a-z0-9]+(\\.[a-z0-9]+)*\\.fill)\""));
    const QRegularExpression uiProperty(
        QStringLiteral("<property name=\"symbolName\"[^>]*>\\s*<string>([^<]*)</string>"));
    QSet<QString> names;
    QDirIterator files(QStringLiteral(QUINTAVO_SOURCE_DIR "/src"),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // Files that cannot be opened are skipped rather than failing the scan.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto calls = call.globalMatch(text); calls.hasNext();) {
            const QString statement = calls.next().captured(3);
            for (auto literals = literal.globalMatch(statement); literals.hasNext();)
                names.insert(literals.next().captured(1));
        }
        for (auto literals = filled.globalMatch(text); literals.hasNext();)
            names.insert(literals.next().captured(1));
        for (auto properties = uiProperty.globalMatch(text); properties.hasNext();)
            names.insert(properties.next().captured(1));
    }
    return names;
}

TEST(SymbolImages, EveryNameTheProductUsesResolves) {
    const QStringList product{"play.fill",
                              "stop.fill",
                              "star",
                              "star.fill",
                              "checkmark.circle",
                              "checkmark.circle.fill",
                              "info.circle.fill",
                              "gearshape.fill",
                              "music.note",
                              "graduationcap.fill",
                              "hand.raised.fill",
                              "target",
                              "speaker.wave.2.fill",
                              "speaker.slash.fill",
                              "film.fill",
                              "hand.point.left.fill",
                              "hand.point.right.fill",
                              "hare.fill",
                              "tortoise.fill",
                              "arrow.up.left.and.arrow.down.right",
                              "arrow.down.right.and.arrow.up.left"};
    for (const QString& name : product)
        EXPECT_TRUE(SymbolImages::isKnown(name)) << name.toStdString();
    // The numbers are padded to two digits, so 7 becomes "07.circle.fill".
    for (int number = 1; number <= 20; ++number)
        EXPECT_TRUE(
            SymbolImages::isKnown(QStringLiteral("%1.circle.fill").arg(number, 2, 10, QLatin1Char('0'))));
    // An unpadded number is not known, and neither is 51.
    EXPECT_FALSE(SymbolImages::isKnown(QStringLiteral("7.circle.fill")));
    EXPECT_FALSE(SymbolImages::isKnown(QStringLiteral("51.circle.fill")));
}

TEST(SymbolImages, EveryNameInTheSourcesResolves) {
    const QSet<QString> names = symbolNamesInSources();
    // If the scan found no files, for example with a wrong source directory, the loop below would
    // pass with nothing checked; this assertion stops that.
    ASSERT_TRUE(names.contains(QStringLiteral("gearshape.fill"))) << "the source scan found nothing";
    for (const QString& name : names)
        EXPECT_TRUE(SymbolImages::isKnown(name)) << "unknown symbol in the sources: " << name.toStdString();
}

TEST(SymbolImages, EveryKnownNameDrawsInItsTint) {
    const QColor tint(255, 59, 48);
    for (const QString& name : SymbolImages::knownNames()) {
        const QImage image = SymbolImages::image(name, {17.0, SymbolWeight::regular}, tint, 2.0);
        // For every name, the test expects a 40 × 40 image at size 17 and pixel ratio 2.
        ASSERT_EQ(image.size(), QSize(40, 40)) << name.toStdString();
        // More than 40 inked pixels but not the whole square, so a blank image or a filled block
        // both fail.
        EXPECT_GT(inkedPixels(image), 40) << name.toStdString();
        EXPECT_LT(inkedPixels(image), 40 * 40) << name.toStdString();
        int offTint = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Every fully opaque pixel must be exactly the tint; partly transparent edge
                // pixels may blend.
                offTint += pixel.alpha() == 255 && pixel.rgb() != tint.rgb() ? 1 : 0;
            }
        }
        EXPECT_EQ(offTint, 0) << name.toStdString();
    }
}

TEST(SymbolImages, BoldCarriesMoreInkThanRegular) {
    const QImage regular =
        SymbolImages::image(QStringLiteral("star"), {30.0, SymbolWeight::regular}, Qt::black);
    const QImage bold = SymbolImages::image(QStringLiteral("star"), {30.0, SymbolWeight::bold}, Qt::black);
    // Integer arithmetic: if regular has 500 inked pixels, bold needs more than 550, that is, over
    // 10% more.
    EXPECT_GT(inkedPixels(bold), inkedPixels(regular) * 11 / 10);
}

TEST(SymbolImages, NumberedCirclesShowTheirNumber) {
    const SymbolConfiguration configuration{30.0, SymbolWeight::regular};
    const QImage seven = SymbolImages::image(QStringLiteral("07.circle.fill"), configuration, Qt::black);
    const QImage twelve = SymbolImages::image(QStringLiteral("12.circle.fill"), configuration, Qt::black);
    EXPECT_NE(seven, twelve);
    // The digits are cut out of the disc.
    EXPECT_LT(inkedPixels(seven), seven.width() * seven.height() * 3 / 4);
}

TEST(SymbolImages, IconIsSharpAtEveryPixelRatio) {
    // An empty configuration uses the defaults.
    const QIcon icon = SymbolImages::icon(QStringLiteral("play.fill"), {}, QColor(Qt::blue));
    const QPixmap single = icon.pixmap(QSize(20, 20), 1.0);
    const QPixmap twice = icon.pixmap(QSize(20, 20), 2.0);
    EXPECT_EQ(single.size(), QSize(20, 20));
    EXPECT_EQ(twice.size(), QSize(40, 40));
    // The 2× pixmap has four times the pixels; more than three times the ink shows it was drawn at
    // that ratio rather than scaled up from 1×.
    EXPECT_GT(inkedPixels(twice.toImage()), inkedPixels(single.toImage()) * 3);
}

TEST(SymbolImagesDeathTest, UnknownNameStopsTheProgramNamingIt) {
    // The abort message quotes the unknown name.
    EXPECT_DEATH(SymbolImages::icon(QStringLiteral("trumpet.fill")), "Unknown symbol image \"trumpet.fill\"");
}

} // namespace
} // namespace quintavo
