/*
 * Drives the lesson screen's commands through its QActions and direct calls, then checks the
 * progress store, the HUD text and the presented screen. The commands covered are favourite,
 * completion, page turning, info, fills, key shortcuts and popovers. Each test gets a fixture
 * holding a temporary settings file, a ProgressStore over it and the shared catalogue, a
 * ManualClock and a FakeEngine. open() has to run before any helper that touches lesson or window,
 * because both start empty. Patterns come from the shipped catalogue by genre name, so each test
 * needs that data to hold enough patterns in some sub-genre.
 */
#include "FakeEngine.h"
#include "LessonFixtures.h"
#include "ManualClock.h"

#include "catalogue/DataStore.h"
#include "lesson/DetailsViewController.h"
#include "lesson/LessonViewController.h"
#include "platform/KeyValueStore.h"
#include "lesson/PlayerCommands.h"
#include "platform/widgets/Hud.h"
#include "platform/widgets/NavigationStack.h"
#include "progress/ProgressStore.h"
#include "progress/StoreKeys.h"

#include "EventLoopWait.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quintavo {
namespace {

// Runs the event loop until the condition holds (a dismissal's animation
// has ended, say); false if it never does within the bound.
bool runUntil(const std::function<bool()>& condition) {
    return test::waitUntil(condition, 10'000);
}

// Returns the first sub-genre, in catalogue order, of the named genre that has at least
// minimumPatterns patterns. The genre test sits in the innermost loop, so sub-genres of every
// genre are visited until one matches.
const SubGenre& shippedSubGenreOf(const QString& genreName, qsizetype minimumPatterns) {
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            if (genre.name() == genreName && subGenre.patterns.size() >= minimumPatterns)
                return subGenre;
    // With no match the result is a default SubGenre kept in a static, so the returned reference
    // stays valid after the call; callers that index into its patterns count on a match existing.
    static const SubGenre none;
    return none;
}

// The lesson screen in a window of its own, under a navigation bar, with a
// real settings file, a fake engine and a clock the test moves.
class LessonCommandsTest : public testing::Test {
protected:
    // Defaults are registered before any test opens a lesson, so every value the lesson reads from
    // the store starts from the same known settings.
    void SetUp() override { store.registerDefaultSettings(); }

    // Builds a fresh lesson for pattern, makes it the root of a NavigationStack, shows it at 1024
    // by 700 and runs pending events so layout happens before the test acts. favorites = true
    // makes next and previous walk the favourites list, as the favourites-order test shows.
    LessonViewController& open(const Pattern& pattern, bool favorites = false) {
        lesson = new LessonViewController(engine.services(&clock, &store));
        lesson->pattern = pattern;
        lesson->isFavorites = favorites;
        // Assigning window destroys any stack left from an earlier open call, which the drag test
        // relies on when it opens a lesson once per case.
        window = std::make_unique<NavigationStack>(lesson);
        window->resize(1024, 700);
        window->show();
        QApplication::processEvents();
        return *lesson;
    }

    QAction* command(LessonCommand which) const { return lesson->command(which); }

    // Looks only at direct children of the window and returns the text of the first Hud that is
    // not hidden; an empty string means no HUD is showing.
    QString hudText() const {
        for (QObject* child : window->children())
            if (auto* hud = qobject_cast<Hud*>(child); hud && !hud->isHidden())
                return hud->text();
        return {};
    }

    // Simulates a left-button drag across the lesson view: a press at 40 % of the width and
    // mid-height, ten evenly spaced moves, then a release. share is the signed fraction of the
    // width moved; on a 1000-pixel view, 0.25 goes from x 400 to 650 and -0.25 from 400 to 150.
    void drag(double share) {
        QWidget* view = lesson->lessonView;
        const QPointF start(view->width() * 0.4, view->height() * 0.5);
        const QPointF end = start + QPointF(view->width() * share, 0);
        auto send = [view](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            // Events go synchronously to the view itself, with the global position mapped from the
            // local one; the release carries no held buttons.
            QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int step = 1; step <= 10; ++step)
            send(QEvent::MouseMove, start + (end - start) * (step / 10.0), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, end, Qt::NoButton);
        // Pending events run so any page turn caused by the gesture has taken effect before the
        // caller reads the pattern.
        QApplication::processEvents();
    }

    QTemporaryDir folder;
    // Built after folder and before store, following declaration order, since each member here
    // uses the one declared before it.
    KeyValueStore settings{folder.filePath(QStringLiteral("settings.json"))};
    ProgressStore store{settings, DataStore::shared()};
    ManualClock clock;
    FakeEngine engine;
    LessonViewController* lesson = nullptr;
    std::unique_ptr<NavigationStack> window;
};

TEST_F(LessonCommandsTest, FavoriteGoesToTheEndAndComesOffAgain) {
    const SubGenre& rock = shippedSubGenreOf(QStringLiteral("Rock & Pop"), 3);
    const Pattern& shown = rock.patterns.at(1);
    // One other favourite exists already, so the test can see where the new entry lands: toggling
    // pattern 1 gives [pattern 2, pattern 1], appended at the end rather than placed in catalogue
    // order.
    store.setFavorites({rock.patterns.at(2).identifier});
    open(shown);
    int announcements = 0;
    // The lesson is the context object, so this counter's connection ends when the lesson is
    // destroyed.
    QObject::connect(&store, &ProgressStore::favoritesChanged, lesson, [&announcements] { ++announcements; });

    lesson->toggleFavorite();
    EXPECT_EQ(store.favorites(), (QStringList{rock.patterns.at(2).identifier, shown.identifier}));
    EXPECT_EQ(hudText(), QStringLiteral("Added to Favorites"));
    EXPECT_EQ(command(LessonCommand::toggleFavorite)->text(), QStringLiteral("Remove from Favorites"));

    lesson->toggleFavorite();
    EXPECT_EQ(store.favorites(), QStringList{rock.patterns.at(2).identifier});
    EXPECT_EQ(hudText(), QStringLiteral("Removed from Favorites"));
    EXPECT_EQ(command(LessonCommand::toggleFavorite)->text(), QStringLiteral("Add to Favorites"));
    // One emission per toggle; the setFavorites call before open ran before the connection, so it
    // does not count.
    EXPECT_EQ(announcements, 2);
}

TEST_F(LessonCommandsTest, CompletionFlipsWithItsHuds) {
    const Pattern& groove = shippedSubGenreOf(QStringLiteral("Rock & Pop"), 1).patterns.first();
    open(groove);
    int announcements = 0;
    QObject::connect(&store, &ProgressStore::completionChanged, lesson, [&announcements] { ++announcements; });
    // Triggered through the QAction, the way a menu item or shortcut would, rather than by calling
    // the lesson directly.
    command(LessonCommand::toggleCompletion)->trigger();
    EXPECT_TRUE(store.isComplete(groove));
    EXPECT_EQ(hudText(), QStringLiteral("Completed"));
    QApplication::processEvents();
    EXPECT_EQ(command(LessonCommand::toggleCompletion)->text(), QStringLiteral("Mark as Not Completed"));
    command(LessonCommand::toggleCompletion)->trigger();
    EXPECT_FALSE(store.isComplete(groove));
    EXPECT_EQ(hudText(), QStringLiteral("Marked as Incomplete"));
    EXPECT_EQ(announcements, 2);
}

TEST_F(LessonCommandsTest, RudimentHidesCompletionAndItsInfoStartsWithDetails) {
    const Pattern& rudiment = shippedSubGenreOf(QStringLiteral("Rudiments"), 1).patterns.first();
    open(rudiment);
    // For a rudiment the completion button is hidden while the favourite button stays available.
    EXPECT_FALSE(lesson->completeButton->isVisible());
    EXPECT_TRUE(lesson->favoriteButton->isVisible());
    EXPECT_FALSE(command(LessonCommand::toggleCompletion)->isEnabled());
    // The disabled action is still triggered to show it has no effect: QAction::trigger does
    // nothing while the action is disabled, so the rudiment must stay incomplete.
    command(LessonCommand::toggleCompletion)->trigger();
    EXPECT_FALSE(store.isComplete(rudiment));

    command(LessonCommand::showInfo)->trigger();
    // The info screen comes wrapped in its own NavigationStack with a DetailsViewController as
    // root. Both casts are asserted, so a different presentation fails here instead of crashing.
    auto* panel = qobject_cast<NavigationStack*>(lesson->presentedScreen());
    ASSERT_NE(panel, nullptr);
    auto* details = qobject_cast<DetailsViewController*>(panel->rootScreen());
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->details().startsWith(QStringLiteral("Details:\n")));
}

TEST_F(LessonCommandsTest, FullScreenVideoLeavesOnlyPlay) {
    open(shippedSubGenreOf(QStringLiteral("Rock & Pop"), 1).patterns.first());
    // In full-screen video every key command except play/stop is disabled; a failing action is
    // named through its text.
    lesson->setVideoFullScreen(true);
    for (QAction* candidate : lesson->keyCommands())
        EXPECT_EQ(candidate->isEnabled(), candidate == command(LessonCommand::playStop))
            << candidate->text().toStdString();
    const qint64 tempo = lesson->userTempo();
    command(LessonCommand::incrementTempo)->trigger();
    EXPECT_EQ(lesson->userTempo(), tempo);
    // Held by the menu bar, the same actions stay disabled.
    const QString shown = lesson->pattern.identifier;
    // setWindowWide(true) hands the actions to the window-wide menu bar; being disabled, next
    // still does not turn the page there.
    lesson->commands().setWindowWide(true);
    command(LessonCommand::next)->trigger();
    EXPECT_EQ(lesson->pattern.identifier, shown);
    lesson->commands().setWindowWide(false);
    lesson->setVideoFullScreen(false);
    // After leaving full screen the same next action moves to another pattern and is enabled
    // again.
    command(LessonCommand::next)->trigger();
    EXPECT_NE(lesson->pattern.identifier, shown);
    EXPECT_TRUE(command(LessonCommand::next)->isEnabled());
}

TEST_F(LessonCommandsTest, NextAndPreviousWalkTheListWithoutWrapping) {
    const SubGenre& rock = shippedSubGenreOf(QStringLiteral("Rock & Pop"), 3);
    open(rock.patterns.first());
    // On the first pattern previous does nothing: there is no wrap to the last.
    command(LessonCommand::previous)->trigger();
    EXPECT_EQ(lesson->pattern.identifier, rock.patterns.first().identifier);
    // Turning the page stops what plays.
    lesson->play();
    // engine.playing is asserted only after the clock has moved on by 0.02 s following play.
    clock.advance(0.02);
    ASSERT_TRUE(engine.playing);
    command(LessonCommand::next)->trigger();
    EXPECT_EQ(lesson->pattern.identifier, rock.patterns.at(1).identifier);
    // Turning the page stops the engine and puts the play button back to its play symbol.
    EXPECT_FALSE(engine.playing);
    EXPECT_EQ(lesson->playButtonSymbol(), QStringLiteral("play.fill"));

    lesson->pattern = rock.patterns.last();
    // Jumping straight to the last pattern needs setupUI, so the screen and its commands match the
    // new pattern before next is tried.
    lesson->setupUI();
    command(LessonCommand::next)->trigger();
    // next on the last pattern stays put: there is no wrap to the first.
    EXPECT_EQ(lesson->pattern.identifier, rock.patterns.last().identifier);
}

TEST_F(LessonCommandsTest, FavoritesOrderCarriesAcrossSubGenresAndPastARemovedEntry) {
    const Pattern& rock = shippedSubGenreOf(QStringLiteral("Rock & Pop"), 1).patterns.first();
    const Pattern& jazz = shippedSubGenreOf(QStringLiteral("Jazz & Blues"), 1).patterns.first();
    const Pattern& latin = shippedSubGenreOf(QStringLiteral("Latin & World"), 1).patterns.first();
    // The list spans three genres; in favourites mode next and previous follow this order rather
    // than the sub-genre's.
    store.setFavorites({latin.identifier, rock.identifier, jazz.identifier});
    open(rock, true);
    command(LessonCommand::next)->trigger();
    EXPECT_EQ(lesson->pattern.identifier, jazz.identifier);

    // The shown favourite is removed elsewhere: its neighbours stay reachable.
    store.setFavorites({latin.identifier, rock.identifier});
    // setFavorites is followed by an explicit favoritesChanged so the lesson picks up the new
    // list; jazz, still shown, is no longer in it.
    emit store.favoritesChanged();
    // With jazz gone, previous still lands on rock, the entry before jazz's former place.
    command(LessonCommand::previous)->trigger();
    EXPECT_EQ(lesson->pattern.identifier, rock.identifier);
    store.setFavorites({latin.identifier, jazz.identifier});
    emit store.favoritesChanged();
    // Rock, now shown, has been removed and jazz holds rock's former position, so next from rock
    // reaches jazz.
    command(LessonCommand::next)->trigger();
    EXPECT_EQ(lesson->pattern.identifier, jazz.identifier);
}

TEST_F(LessonCommandsTest, HorizontalDragBeyondAFifthTurnsThePage) {
    const SubGenre& rock = shippedSubGenreOf(QStringLiteral("Rock & Pop"), 3);
    struct Case {
        double share;
        int expectedIndex;
    };
    // ±0.15 leaves pattern 1 shown; +0.25 (rightward) goes back to pattern 0 and -0.25 forward to
    // pattern 2, so the threshold lies between the two shares.
    for (const Case& c : {Case{0.15, 1}, Case{-0.15, 1}, Case{0.25, 0}, Case{-0.25, 2}}) {
        // Each case opens a fresh lesson on the middle pattern.
        open(rock.patterns.at(1));
        drag(c.share);
        EXPECT_EQ(lesson->pattern.identifier, rock.patterns.at(c.expectedIndex).identifier) << c.share;
    }
}

TEST_F(LessonCommandsTest, OpenPopupIsDismissedBeforeTheFavoriteToggles) {
    const Pattern& groove = shippedSubGenreOf(QStringLiteral("Rock & Pop"), 1).patterns.first();
    open(groove);
    lesson->showPracticeTimerPopup(lesson->practiceTimerButton);
    ASSERT_NE(lesson->presentedScreen(), nullptr);
    // The toggle waits for the popup's dismissal. Right after the call the store is unchanged, and
    // only once the event loop has run the dismissal does the favourite appear and the presented
    // screen clear.
    lesson->toggleFavorite();
    EXPECT_FALSE(store.isFavorite(groove));
    ASSERT_TRUE(runUntil([&] { return store.isFavorite(groove); }));
    EXPECT_EQ(lesson->presentedScreen(), nullptr);
}

TEST_F(LessonCommandsTest, ResizeClosesAPopover) {
    open(shippedSubGenreOf(QStringLiteral("Rock & Pop"), 1).patterns.first());
    lesson->showInfoPanel(lesson->infoButton);
    ASSERT_NE(lesson->presentedScreen(), nullptr);
    // Resizing the window closes the info popover; the test waits because the dismissal completes
    // through the event loop.
    window->resize(800, 600);
    ASSERT_TRUE(runUntil([&] { return lesson->presentedScreen() == nullptr; }));
}

TEST_F(LessonCommandsTest, FillsOpenAsASheetWithTheLessonsTempo) {
    Screen* made = nullptr;
    qint64 givenTempo = 0;
    const SubGenre& rock = shippedSubGenreOf(QStringLiteral("Rock & Pop"), 1);
    open(rock.patterns.first());
    // The handler records the tempo it receives and presents a plain Screen as a sheet, so the
    // test can compare presentedScreen with it.
    QObject::connect(lesson, &LessonViewController::fillsRequested, lesson, [&](const Pattern&, qint64 tempo) {
        givenTempo = tempo;
        made = new Screen;
        lesson->presentSheet(made, false);
    });
    // The tempo is raised by one before playing, so the value handed to fillsRequested has to be
    // the user tempo: the pattern's tempo + 1.
    command(LessonCommand::incrementTempo)->trigger();
    lesson->play();
    clock.advance(0.02);
    ASSERT_TRUE(engine.playing);
    command(LessonCommand::showFills)->trigger();
    // Showing fills stops the engine.
    EXPECT_FALSE(engine.playing);
    EXPECT_EQ(lesson->presentedScreen(), made);
    EXPECT_EQ(givenTempo, rock.patterns.first().tempo + 1);

    Pattern withoutFills = rock.patterns.first();
    // A copy with fills cleared, to check the no-fills path.
    withoutFills.fills.reset();
    lesson->dismiss(false);
    // The sheet has to be gone before the pattern changes; the dismissal finishes through the
    // event loop, hence the wait.
    ASSERT_TRUE(runUntil([&] { return lesson->presentedScreen() == nullptr; }));
    lesson->pattern = withoutFills;
    lesson->setupUI();
    EXPECT_FALSE(command(LessonCommand::showFills)->isEnabled());
    // The disabled action is bypassed by calling openFills directly, which reports the lack of
    // fills through the HUD.
    lesson->openFills();
    EXPECT_EQ(hudText(), QStringLiteral("No fills for this groove"));
}

TEST_F(LessonCommandsTest, ViewAndPatternCommandsHaveTheirKeys) {
    open(shippedSubGenreOf(QStringLiteral("Rock & Pop"), 1).patterns.first());
    // Entries follow the order of view() then pattern(); titles are matched as prefixes because
    // some end in words that change with state.
    const std::vector<std::tuple<LessonCommand, const char*, QKeySequence>> expected{
        // Tab stays the key that moves the focus.
        {LessonCommand::toggleVideoDrumSet, "Show", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {LessonCommand::next, "Next", QKeySequence(Qt::Key_Right)},
        {LessonCommand::previous, "Previous", QKeySequence(Qt::Key_Left)},
        {LessonCommand::showInfo, "Show Info", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {LessonCommand::showFills, "Show Fills", QKeySequence(Qt::CTRL | Qt::Key_F)},
        // Ctrl+C is Copy on a desktop: D for "done".
        {LessonCommand::toggleCompletion, "Mark as", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {LessonCommand::toggleFavorite, "Add to Favorites", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
    };
    // The two lists are joined so one index walks both; the size assert stops a mismatch before
    // expected is indexed.
    const QList<QAction*> lists = lesson->commands().view() + lesson->commands().pattern();
    ASSERT_EQ(lists.size(), static_cast<qsizetype>(expected.size()));
    for (qsizetype i = 0; i < lists.size(); ++i) {
        const auto& [which, title, key] = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(lists[i], command(which));
        EXPECT_TRUE(lists[i]->text().startsWith(QLatin1StringView(title))) << title;
        EXPECT_EQ(lists[i]->shortcut(), key) << title;
    }
    // A groove has no video: the toggle is off and the stored choice
    // never shows an empty video box in place of the kit.
    store.setShowDrumSetView(false);
    lesson->setupUI();
    EXPECT_FALSE(command(LessonCommand::toggleVideoDrumSet)->isEnabled());
    EXPECT_FALSE(lesson->videoContainerView->isVisibleTo(lesson));
    // Triggering the disabled toggle leaves the stored choice unchanged.
    command(LessonCommand::toggleVideoDrumSet)->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(store.showDrumSetView());
}

} // namespace
} // namespace quintavo
