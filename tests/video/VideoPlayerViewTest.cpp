/*
 * Exercises VideoPlayerView through its buttons and the callbacks given to configure, mostly
 * inside a ResourceFolder that holds copies of one test clip under lesson file names. The tests
 * that need no decoding check which video is loaded, which symbol each button shows, whether the
 * start callback runs, and the order of full-screen and drum-kit requests. The
 * DecodingVideoPlayerView fixture skips unless the view says it can decode; its tests then check
 * playback, rewinding and that frames with a picture reach the video sink. The last test reruns
 * this test binary with GStreamer pointed at an empty plugin folder and reads its output.
 */
#include "VideoTestSupport.h"

#include "catalogue/DataStore.h"
#include "video/VideoPlayerView.h"
#include "platform/Bundle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QMediaPlayer>
#include <QPointer>
#include <QProcess>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quintavo {
namespace {

using test::ResourceFolder;

// No current video becomes an empty name, so it differs from every expected file name in the
// tables.
QString fileName(const std::optional<QString>& path) {
    return path ? QFileInfo(*path).fileName() : QString();
}

QString symbol(const QToolButton* button) {
    return VideoPlayerView::symbolName(button);
}

// Loading runs on the media framework's threads; waiting for it keeps one
// load from queueing behind another.
void waitForLoading(const VideoPlayerView& view) {
    // Without a media player nothing is loading, so it returns at once. The result of waitUntil is
    // ignored, so a load that never ends shows up in the expectations that follow, not here.
    if (view.mediaPlayer())
        test::waitUntil([&] { return view.mediaPlayer()->mediaStatus() != QMediaPlayer::LoadingMedia; });
}

// The lesson screen's set-up: configure, hide the variant button when there
// is neither a normal nor a left-handed video, then let the view decide.
void setUpAsTheLessonScreenDoes(VideoPlayerView& view, const Pattern& pattern) {
    // The three empty arguments are the full-screen, drum-kit and start callbacks, in that order,
    // as the tests that fill them show.
    view.configure(pattern, {}, {}, {});
    const QString name = pattern.fullName();
    // The normal clip exists in every case of the variant test, so this branch is not taken there;
    // the hidden button of the no-variant case comes from updateVariantButton itself.
    if (!Bundle::pathForResource(name, QStringLiteral("mov")) &&
        !Bundle::pathForResource(name + QStringLiteral("-left"), QStringLiteral("mov")))
        view.hideVariantButton();
    view.updateVariantButton();
    waitForLoading(view);
}

// Each row lists the clips present and the expected file and button symbol before any press and
// after each later press, so three steps toggle to the variant and back again.
TEST(VideoPlayerView, VariantButtonFollowsTheVideosThatExist) {
    struct Step {
        QString loaded;
        // Compared by file name only, such as "Basics-Grip-left.mov".
        QString symbol; // empty: the button is hidden
    };
    struct Case {
        const char* title;
        QStringList suffixes; // of the videos in the resources, besides the normal one
        std::vector<Step> steps; // before any press, then after each press
    };
    // With both suffixes present the left-handed clip wins, so "Basics-Grips.mov" is never loaded.
    // The slow variant is the "s" suffix: "Basics-Grip" plus "s" gives "Basics-Grips.mov".
    const std::vector<Case> cases{
        {"both variants: the left-handed one is offered, never the slow one",
         {"-left", "s"},
         {{"Basics-Grip.mov", "hand.point.right.fill"},
          {"Basics-Grip-left.mov", "hand.point.left.fill"},
          {"Basics-Grip.mov", "hand.point.right.fill"}}},
        {"only the slow variant",
         {"s"},
         {{"Basics-Grip.mov", "hare.fill"}, {"Basics-Grips.mov", "tortoise.fill"}, {"Basics-Grip.mov", "hare.fill"}}},
        {"only the left-handed variant",
         {"-left"},
         {{"Basics-Grip.mov", "hand.point.right.fill"},
          {"Basics-Grip-left.mov", "hand.point.left.fill"},
          {"Basics-Grip.mov", "hand.point.right.fill"}}},
        {"no variant: the button is hidden and a press changes nothing",
         {},
         {{"Basics-Grip.mov", ""}, {"Basics-Grip.mov", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh folder for each case keeps the clips of one case from being seen by the next.
        // The view is declared after it, so it is destroyed first, while the environment variable
        // still points at this folder.
        ResourceFolder resources;
        resources.addVideo(QStringLiteral("Basics-Grip"));
        for (const QString& suffix : c.suffixes)
            resources.addVideo(QStringLiteral("Basics-Grip") + suffix);
        VideoPlayerView view;
        setUpAsTheLessonScreenDoes(view, test::lesson(QStringLiteral("Grip")));
        for (std::size_t step = 0; step < c.steps.size(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            // Step 0 checks the state that set-up leaves; every later step follows exactly one
            // press.
            if (step > 0) {
                view.speedButton()->click();
                waitForLoading(view);
            }
            EXPECT_EQ(fileName(view.currentVideo()), c.steps[step].loaded);
            // The button is visible exactly when a symbol is expected.
            EXPECT_EQ(!view.speedButton()->isHidden(), !c.steps[step].symbol.isEmpty());
            if (!c.steps[step].symbol.isEmpty()) {
                EXPECT_EQ(symbol(view.speedButton()), c.steps[step].symbol);
            }
            // A switched video waits, stopped, for the play button.
            EXPECT_FALSE(view.isPlaying());
            EXPECT_EQ(symbol(view.playButton()), "play.fill");
        }
    }
}

// Only "Basics-Grip-left.mov" exists. The view keeps no video and makes no media player; a play
// press still shows the stop symbol but neither calls the start callback nor starts playing, and a
// speed press loads nothing.
TEST(VideoPlayerView, WithoutANormalVideoNothingIsKeptAndTheButtonsStayInert) {
    ResourceFolder resources;
    // A variant alone is no video: the normal one decides.
    resources.addVideo(QStringLiteral("Basics-Grip-left"));
    VideoPlayerView view;
    int starts = 0;
    view.configure(test::lesson(QStringLiteral("Grip")), {}, {}, [&] { ++starts; });
    view.updateVariantButton();
    EXPECT_FALSE(view.currentVideo());
    EXPECT_EQ(view.mediaPlayer(), nullptr);

    view.playButton()->click();
    EXPECT_EQ(symbol(view.playButton()), "stop.fill");
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(view.isPlaying());
    view.speedButton()->click();
    EXPECT_FALSE(view.currentVideo());
}

TEST(VideoPlayerView, DrumKitButtonIsHiddenForTechniqueLessonsOnly) {
    // test::lesson defaults to the Technique genre; the other two genres stand for every lesson
    // that shows the kit button.
    const std::vector<std::pair<QString, bool>> cases{{"Technique", false}, {"Rudiments", true}, {"Rock", true}};
    for (const auto& [genre, shown] : cases) {
        SCOPED_TRACE(genre.toStdString());
        ResourceFolder resources;
        resources.addVideo(QStringLiteral("Basics-Grip"));
        VideoPlayerView view;
        view.configure(test::lesson(QStringLiteral("Grip"), genre), {}, {}, {});
        EXPECT_EQ(!view.showDrumSetButton()->isHidden(), shown);
    }
}

// Each callback appends a string, so the vector records the order in which the view asks its
// owner. In the third case the view leaves full screen before it asks for the kit. In the last
// case the owner calls setFullscreen(false) while it handles the request, and the final state and
// icon follow that answer rather than the toggle.
TEST(VideoPlayerView, FullScreenAndDrumKitRequestsComeInOrder) {
    struct Case {
        const char* title;
        std::vector<const char*> presses; // "full" or "kit"
        bool ownerRefusesFullScreen;
        std::vector<std::string> requests;
        bool fullscreenAfter;
    };
    const std::vector<Case> cases{
        {"kit from the normal view", {"kit"}, false, {"kit"}, false},
        {"full screen on and off", {"full", "full"}, false, {"full:on", "full:off"}, false},
        {"kit from full screen leaves full screen first", {"full", "kit"}, false, {"full:on", "full:off", "kit"}, false},
        {"the owner's answer decides the state and icon", {"full"}, true, {"full:on"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ResourceFolder resources;
        resources.addVideo(QStringLiteral("Basics-Grip"));
        VideoPlayerView view;
        std::vector<std::string> requests;
        view.configure(
            test::lesson(QStringLiteral("Grip"), QStringLiteral("Rudiments")),
            [&](bool on) {
                requests.push_back(on ? "full:on" : "full:off");
                if (c.ownerRefusesFullScreen)
                    view.setFullscreen(false);
            },
            [&] { requests.push_back("kit"); }, {});
        // "full" presses the full-screen button; any other entry presses the drum-kit button.
        for (const char* press : c.presses)
            (std::string(press) == "full" ? view.fullscreenButton() : view.showDrumSetButton())->click();
        EXPECT_EQ(requests, c.requests);
        EXPECT_EQ(view.isFullscreen(), c.fullscreenAfter);
        // The first symbol is shown while in full screen, the second otherwise.
        EXPECT_EQ(symbol(view.fullscreenButton()), c.fullscreenAfter
                                                        ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                                                        : QStringLiteral("arrow.up.left.and.arrow.down.right"));
    }
}

// The view is never configured, so no owner callback exists; toggleFullscreen alone sets the state
// and the icon.
TEST(VideoPlayerView, FullScreenIconWithoutAnOwnerFollowsTheToggle) {
    VideoPlayerView view;
    view.toggleFullscreen();
    EXPECT_TRUE(view.isFullscreen());
    EXPECT_EQ(symbol(view.fullscreenButton()), "arrow.down.right.and.arrow.up.left");
    // Asking for the kit without an owner still leaves full screen.
    view.requestDrumSetView();
    EXPECT_FALSE(view.isFullscreen());
}

// The content widget is given another parent, or none, before the view is destroyed; the QPointer
// turning null shows that the view still deletes it. The container is declared first, so it
// outlives the view in both cases.
TEST(VideoPlayerView, ContentMovedElsewhereGoesWithTheView) {
    for (const bool intoAnotherContainer : {true, false}) {
        SCOPED_TRACE(intoAnotherContainer ? "in a full-screen container" : "taken off screen");
        QWidget fullScreenContainer;
        QPointer<QWidget> content;
        {
            VideoPlayerView view;
            content = view.contentView();
            content->setParent(intoAnotherContainer ? &fullScreenContainer : nullptr);
        }
        EXPECT_TRUE(content.isNull());
    }
}

class DecodingVideoPlayerView : public ::testing::Test {
protected:
    void SetUp() override {
        if (!VideoPlayerView::canDecodeVideos())
            GTEST_SKIP() << "Qt Multimedia has no QuickTime H.264/AAC decoder here "
                            "(gstreamer1.0-plugins-good and gstreamer1.0-libav are needed)";
    }
};

// The player loops forever. Each play press calls the start callback once, so after round n the
// count is n. After playing past 100 ms, a stop press both halts playback and rewinds the position
// to 0.
TEST_F(DecodingVideoPlayerView, StopRewindsAndEveryStartIsReported) {
    ResourceFolder resources;
    resources.addVideo(QStringLiteral("Basics-Grip"));
    VideoPlayerView view;
    int starts = 0;
    view.configure(test::lesson(QStringLiteral("Grip")), {}, {}, [&] { ++starts; });
    ASSERT_NE(view.mediaPlayer(), nullptr);
    EXPECT_EQ(view.mediaPlayer()->loops(), QMediaPlayer::Infinite);
    EXPECT_FALSE(view.isPlaying());

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("start " + std::to_string(round));
        view.playButton()->click();
        EXPECT_EQ(starts, round);
        EXPECT_EQ(symbol(view.playButton()), "stop.fill");
        ASSERT_TRUE(test::waitUntil([&] { return view.isPlaying() && view.mediaPlayer()->position() > 100; }));
        view.playButton()->click();
        EXPECT_FALSE(view.isPlaying());
        EXPECT_EQ(view.mediaPlayer()->position(), 0);
        EXPECT_EQ(symbol(view.playButton()), "play.fill");
    }
}

// Counts the frames that reach the sink and carry a picture: more than a
// handful of distinct colours, so neither black nor a flat fill.
class FrameCounter {
public:
    // The counter's own QObject is the connection's context, so the connection ends when the
    // counter is destroyed and the lambda never runs on a dead object.
    explicit FrameCounter(QVideoSink* sink) {
        QObject::connect(sink, &QVideoSink::videoFrameChanged, &context, [this](const QVideoFrame& frame) {
            if (hasPicture(frame.toImage()))
                ++pictures;
        });
    }
    int pictures = 0;

private:
    // Samples a grid of about 16 × 16 pixels: for a 160 × 90 frame the steps are 10 and 5, giving
    // 16 columns and 18 rows. Alpha is forced to opaque, so colours differing only in alpha count
    // once. More than 8 distinct colours count as a picture.
    static bool hasPicture(const QImage& image) {
        if (image.isNull())
            return false;
        QList<QRgb> seen;
        for (int y = 0; y < image.height(); y += std::max(1, image.height() / 16))
            for (int x = 0; x < image.width(); x += std::max(1, image.width() / 16)) {
                const QRgb pixel = image.pixel(x, y) | 0xff000000u;
                if (!seen.contains(pixel))
                    seen.append(pixel);
            }
        return seen.size() > 8;
    }
    QObject context;
};

void expectPicturesArrive(const Pattern& pattern) {
    VideoPlayerView view;
    // The view is sized before it is configured so the video has room to render.
    view.resize(640, 400);
    view.configure(pattern, {}, {}, {});
    ASSERT_NE(view.videoSink(), nullptr);
    FrameCounter counter(view.videoSink());
    view.playVideo();
    // Five pictured frames are required, so a single first frame is not enough.
    EXPECT_TRUE(test::waitUntil([&] { return counter.pictures >= 5; }))
        << counter.pictures << " frames with a picture arrived";
    view.stopVideo();
}

TEST_F(DecodingVideoPlayerView, TestClipDecodesIntoFramesWithPictures) {
    ResourceFolder resources;
    resources.addVideo(QStringLiteral("Basics-Grip"));
    expectPicturesArrive(test::lesson(QStringLiteral("Grip")));
}

// Walks the shipped catalogue in its stored order; the !first test keeps the first Technique
// lesson that has a video rather than the last.
TEST_F(DecodingVideoPlayerView, FirstShippedTechniqueVideoDecodesIntoFramesWithPictures) {
    const Pattern* first = nullptr;
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                if (!first && pattern.genreName == QStringLiteral("Technique") &&
                    Bundle::pathForResource(pattern.fullName(), QStringLiteral("mov")))
                    first = &pattern;
    // The shipped resources may hold no Technique video, which skips the test instead of failing
    // it.
    if (!first)
        GTEST_SKIP() << "no Technique lesson has a video in the resources yet";
    SCOPED_TRACE(first->fullName().toStdString());
    expectPicturesArrive(*first);
}

// Without the GStreamer plugins (an empty plugin path stands for a machine
// that lacks them) the player says so once and stays empty.
TEST(VideoPlayerView, WithoutDecodersOneLineAndAnInertPlayer) {
    // Child branch, entered only when the parent below sets this variable. Configuring twice
    // checks that the message is printed once, not once for each load.
    if (qEnvironmentVariableIsSet("QUINTAVO_VIDEO_WITHOUT_DECODERS")) {
        ResourceFolder resources;
        resources.addVideo(QStringLiteral("Basics-Grip"));
        VideoPlayerView view;
        int starts = 0;
        for (int attempt = 0; attempt < 2; ++attempt)
            view.configure(test::lesson(QStringLiteral("Grip")), {}, {}, [&] { ++starts; });
        view.playButton()->click();
        view.speedButton()->click();
        EXPECT_EQ(view.mediaPlayer(), nullptr);
        EXPECT_FALSE(view.currentVideo());
        EXPECT_EQ(starts, 0);
        return;
    }
    // Parent branch: the plugin paths and the registry point into an empty temporary folder,
    // registry forking is off, and Qt draws offscreen. The same binary is then run, filtered to
    // this test, so the child takes the branch above.
    QTemporaryDir empty;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUINTAVO_VIDEO_WITHOUT_DECODERS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("GST_PLUGIN_SYSTEM_PATH_1_0"), empty.path());
    environment.insert(QStringLiteral("GST_PLUGIN_PATH_1_0"), empty.path());
    environment.insert(QStringLiteral("GST_REGISTRY_1_0"), empty.filePath(QStringLiteral("registry.bin")));
    environment.insert(QStringLiteral("GST_REGISTRY_FORK"), QStringLiteral("no"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=VideoPlayerView.WithoutDecodersOneLineAndAnInertPlayer")});
    // A generous bound for the child; if it still runs after 60 s the test stops here.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exactly one occurrence across both configure calls in the child.
    EXPECT_EQ(output.count(QStringLiteral("❌ Can't play technique videos")), 1) << output.toStdString();
}

} // namespace
} // namespace quintavo
