/*
 * Checks the shipped Technique videos against their sources. readVideoSources parses
 * content/videos in the source tree, the catalogue's Technique patterns give the expected names,
 * and each name is looked up as a bundled .mov resource. One test matches patterns and sources in
 * both directions and requires each pattern's video to exist. The other walks every source through
 * all three variants: each declared variant needs a file with a matching stamp and QuickTime
 * format, and each undeclared one must have no file.
 */
#include "VideoSource.h"
#include "VideoStamp.h"

#include "catalogue/DataStore.h"
#include "platform/Bundle.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace quintavo {
namespace {

// Each diagnostic from reading the sources becomes a non-fatal failure of the calling test, yet
// the sources that were read are still returned, so the rest of the test goes on.
QList<VideoSource> videoSources() {
    Diagnostics diagnostics;
    const QList<VideoSource> sources =
        readVideoSources(QStringLiteral(QUINTAVO_SOURCE_DIR "/content/videos"), &diagnostics);
    for (const Diagnostic& diagnostic : diagnostics)
        ADD_FAILURE() << qPrintable(diagnostic.text());
    return sources;
}

// Collects fullName() of every pattern whose genreName is exactly "Technique", across all genres
// and sub-genres of the shared store, in catalogue order.
QStringList techniquePatternNames() {
    QStringList names;
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                if (pattern.genreName == QLatin1String("Technique"))
                    names.append(pattern.fullName());
    return names;
}

// An empty array stands both for a missing resource and for one that cannot be opened, so callers
// test isEmpty() for either case.
QByteArray shippedVideo(const QString& name) {
    const std::optional<QString> path = Bundle::pathForResource(name, QStringLiteral("mov"));
    if (!path)
        return {};
    QFile file(*path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ShippedTechniqueVideos, EveryTechniquePatternHasItsSourceAndItsVideo) {
    const QList<VideoSource> sources = videoSources();
    QSet<QString> sourceNames;
    for (const VideoSource& source : sources)
        sourceNames.insert(source.name);
    const QStringList patterns = techniquePatternNames();
    // A floor of ten keeps the loop below from passing vacuously when the catalogue yields few or
    // no Technique patterns.
    EXPECT_GE(patterns.size(), 10);
    for (const QString& name : patterns) {
        EXPECT_TRUE(sourceNames.contains(name)) << "no content/videos/" << qPrintable(name) << ".video";
        EXPECT_FALSE(shippedVideo(name).isEmpty()) << qPrintable(name) << ".mov is missing";
    }
    // A source for no pattern would make a video nobody can open.
    for (const QString& name : std::as_const(sourceNames))
        EXPECT_TRUE(patterns.contains(name)) << qPrintable(name) << ".video names no Technique pattern";
}

TEST(ShippedTechniqueVideos, EveryDeclaredVariantIsShippedUpToDateAndNoOther) {
    const QList<VideoSource> sources = videoSources();
    ASSERT_FALSE(sources.isEmpty());
    int leftHanded = 0;
    int slow = 0;
    for (const VideoSource& source : sources) {
        for (const VideoVariant variant : {VideoVariant::normal, VideoVariant::leftHanded, VideoVariant::halfSpeed}) {
            const QString name = variantResourceName(source.name, variant);
            const QByteArray video = shippedVideo(name);
            if (!source.variants().contains(variant)) {
                // The player offers whatever variant file it finds.
                EXPECT_TRUE(video.isEmpty()) << qPrintable(name) << ".mov is shipped but its source declares no such variant";
                continue;
            }
            // ASSERT stops the test at the first missing declared variant, since the stamp and
            // format checks below need the file's bytes.
            ASSERT_FALSE(video.isEmpty()) << qPrintable(name) << ".mov is missing: run scripts/generate-resources";
            EXPECT_EQ(stampInFile(video), videoStamp(source, variant))
                << qPrintable(name) << ".mov is out of date with its source: run scripts/generate-resources";
            // A QuickTime movie with H.264 video and AAC sound.
            EXPECT_EQ(video.mid(4, 8), QByteArray("ftypqt  ")) << qPrintable(name);
            EXPECT_TRUE(video.contains("avc1")) << qPrintable(name);
            EXPECT_TRUE(video.contains("mp4a")) << qPrintable(name);
            // Adding a bool counts one for each shipped left-handed or half-speed variant.
            leftHanded += variant == VideoVariant::leftHanded;
            slow += variant == VideoVariant::halfSpeed;
        }
    }
    // Both of the player's variant rules have real videos behind them.
    EXPECT_GT(leftHanded, 0);
    EXPECT_GT(slow, 0);
}

} // namespace
} // namespace quintavo
