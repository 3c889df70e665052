/*
 * Tests the groove editor and the My Grooves section. A table of grid cases drives
 * GrooveGridEditing directly with clicks, drags and keys, then checks the groove's steps and
 * sticking line. The fixture places a GrooveLibrary over a store in the test's own folder and
 * points the shell context at it. Through that library it tests saving and reading back, notices
 * between two editors, listing and opening a groove as a lesson, and delete with undo, rename and
 * import. Further tests copy catalogue lessons into grooves and loop a groove that is edited while
 * it plays.
 */
#include "ShellFixture.h"

#include "FakeEngine.h"
#include "ManualClock.h"

#include "content/ContentRules.h"
#include "grooveeditor/GrooveEditorScreen.h"
#include "grooveeditor/GrooveGridEditing.h"
#include "grooveeditor/GrooveGridView.h"
#include "grooveeditor/GrooveLibrary.h"
#include "grooveeditor/GrooveLoopPlayback.h"
#include "grooveeditor/GrooveOfLesson.h"
#include "grooves/GroovePattern.h"
#include "grooves/GrooveText.h"
#include "lesson/LessonViewController.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/NavigationStack.h"
#include "practice/PatternFile.h"
#include "shell/FavoritesViewController.h"
#include "shell/LessonScreens.h"
#include "shell/MyGroovesViewController.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <ostream>

namespace quintavo {
namespace {

// The grid's rows follow the order of grooveVoices(), so a voice's row is its index there. The
// result is -1 when no voice has the code.
int rowOf(const QString& code) {
    const QList<GrooveVoice>& voices = grooveVoices();
    for (int row = 0; row < voices.size(); ++row)
        if (voices.at(row).code == code)
            return row;
    return -1;
}

// The four values a cell can hold. An accent is a normal stroke with its accent flag set, and a
// rest is the default step.
const GrooveStep rest{};
const GrooveStep ghost{Stroke::ghost, false};
const GrooveStep normal{Stroke::normal, false};
const GrooveStep accent{Stroke::normal, true};

// What a case expects of the groove afterwards: the step of a voice.
struct ExpectedStep {
    const char* code;
    int step;
    GrooveStep value;
};

struct GridCase {
    const char* name;
    std::function<void(GrooveGridEditing&)> actions;
    QList<ExpectedStep> steps;
    // An empty list means the groove has no sticking line at all. Otherwise it holds 16 entries,
    // one per sixteenth, and steps with no hand are empty.
    QList<std::optional<Hand>> sticking; // the whole sticking line; empty: none
};

// Lets GoogleTest name a failing case by its name instead of dumping its bytes.
void PrintTo(const GridCase& value, std::ostream* out) {
    *out << value.name;
}

void keys(GrooveGridEditing& grid, std::initializer_list<int> pressed) {
    for (const int key : pressed)
        grid.key(key);
}

class GridEditing : public ::testing::TestWithParam<GridCase> {};

// One bar of 4/4 in sixteenths; the cursor starts on the top row's first step.
TEST_P(GridEditing, ClicksDragsAndKeysChangeTheGrooveAsADrummerExpects) {
    // The checks read `groove` itself, so the grid must edit the groove it was given in place.
    Groove groove = emptyGroove(QStringLiteral("Grid"));
    GrooveGridEditing grid(groove);
    GetParam().actions(grid);
    for (const ExpectedStep& expected : GetParam().steps)
        EXPECT_EQ(groove.stepAt(QString::fromLatin1(expected.code), expected.step), expected.value)
            << expected.code << " step " << expected.step;
    EXPECT_EQ(groove.sticking, GetParam().sticking);
    // Whatever the grid did, the groove is still one the lesson compiler plays.
    EXPECT_TRUE(groovePattern(groove).ok());
}

// Builds a full 16-step line with the given hands and empty entries elsewhere. For example, {{0,
// right}} gives right followed by 15 empty entries.
QList<std::optional<Hand>> stickingWith(std::initializer_list<std::pair<int, Hand>> hands) {
    QList<std::optional<Hand>> line(16);
    for (const auto& [step, hand] : hands)
        line[step] = hand;
    return line;
}

INSTANTIATE_TEST_SUITE_P(
    MyGrooves, GridEditing,
    ::testing::Values(
        GridCase{"OneClickPlacesAGhost", [](GrooveGridEditing& g) { g.press({rowOf("sn"), 4}); g.release(); },
                 {{"sn", 4, ghost}, {"sn", 3, rest}}, {}},
        GridCase{"ClicksCycleGhostNormalAccentOff",
                 [](GrooveGridEditing& g) {
                     // Three clicks on one cell step it from ghost to normal to accent. A fourth
                     // click, as on the snare below, turns it off again.
                     for (int click = 0; click < 3; ++click) {
                         g.press({rowOf("bd"), 0});
                         g.release();
                     }
                     for (int click = 0; click < 4; ++click) {
                         g.press({rowOf("sn"), 8});
                         g.release();
                     }
                 },
                 {{"bd", 0, accent}, {"sn", 8, rest}}, {}},
        GridCase{"ADragPaintsThePressedValueAlongItsRowOnly",
                 [](GrooveGridEditing& g) {
                     g.press({rowOf("hh"), 0});
                     g.dragTo({rowOf("hh"), 2});
                     g.dragTo({rowOf("bd"), 4}); // wandering down still paints the hi-hat row
                     g.release();
                     g.dragTo({rowOf("hh"), 6}); // after release nothing paints
                 },
                 {{"hh", 0, ghost}, {"hh", 2, ghost}, {"hh", 4, ghost}, {"bd", 4, rest}, {"hh", 6, rest}}, {}},
        GridCase{"ADragFromAStrokeClearsWhatItCrosses",
                 [](GrooveGridEditing& g) {
                     // Return pressed three times cycles each hi-hat cell from ghost to normal to
                     // accent.
                     for (const int step : {0, 2, 4}) {
                         g.setCursor({rowOf("hh"), step});
                         keys(g, {Qt::Key_Return, Qt::Key_Return, Qt::Key_Return});
                     }
                     g.press({rowOf("hh"), 0}); // accent → off
                     // The drag jumps straight to step 4, so only the cells it reaches are
                     // painted. Step 2 is passed over and keeps its accent.
                     g.dragTo({rowOf("hh"), 4});
                     g.release();
                 },
                 {{"hh", 0, rest}, {"hh", 2, accent}, {"hh", 4, rest}}, {}},
        GridCase{"DigitsTypeTheirVoiceAtTheCursorsStep",
                 [](GrooveGridEditing& g) {
                     // As this case expects, 1 types the hi-hat, 2 the snare, 3 the bass drum and
                     // 0 "hf". A repeated digit on the same cell advances the stroke like a click,
                     // so 2 pressed twice gives a normal snare.
                     keys(g, {Qt::Key_1, Qt::Key_3, Qt::Key_Right, Qt::Key_Right, Qt::Key_1, Qt::Key_Right,
                              Qt::Key_Right, Qt::Key_2, Qt::Key_2, Qt::Key_0});
                 },
                 {{"hh", 0, ghost}, {"bd", 0, ghost}, {"hh", 2, ghost}, {"sn", 4, normal}, {"hf", 4, ghost}}, {}},
        GridCase{"ArrowsStopAtTheEdgesAndEnterCyclesTheCell",
                 [](GrooveGridEditing& g) {
                     // Left and Up at the first cell, and Right after End, do not move the cursor.
                     // Return therefore lands on the top row's last step, which this case expects
                     // to be the "oh" row.
                     keys(g, {Qt::Key_Left, Qt::Key_Up, Qt::Key_End, Qt::Key_Right, Qt::Key_Return});
                     g.setCursor({rowOf("sn"), 15});
                     // Up then Down returns the cursor to the snare. The third Return makes an
                     // accent and Delete clears it. Checking step 14 shows that nothing spilled
                     // onto the neighbouring step.
                     keys(g, {Qt::Key_Return, Qt::Key_Return, Qt::Key_Up, Qt::Key_Down, Qt::Key_Return,
                              Qt::Key_Delete});
                 },
                 {{"oh", 15, ghost}, {"sn", 15, rest}, {"sn", 14, rest}}, {}},
        GridCase{"RAndLSetTheStepsHandAndTheStickingRowCycles",
                 [](GrooveGridEditing& g) {
                     // R, L and R set the hands on steps 0 to 2, and the second R on step 2 clears
                     // it again. On the sticking row, one click gives right and two clicks give
                     // left.
                     keys(g, {Qt::Key_R, Qt::Key_Right, Qt::Key_L, Qt::Key_Right, Qt::Key_R, Qt::Key_R});
                     g.press({g.stickingRow(), 6});
                     g.release();
                     g.press({g.stickingRow(), 7});
                     g.release();
                     g.press({g.stickingRow(), 7});
                     g.release();
                 },
                 {}, stickingWith({{0, Hand::right}, {1, Hand::left}, {6, Hand::right}, {7, Hand::left}})},
        GridCase{"ClearingEveryHandLeavesNoStickingLine",
                 [](GrooveGridEditing& g) {
                     keys(g, {Qt::Key_R, Qt::Key_Down});
                     g.setCursor({g.stickingRow(), 0});
                     // Once the only hand is cleared, the groove's sticking line must be empty
                     // rather than 16 empty entries.
                     g.key(Qt::Key_Delete);
                 },
                 {}, {}}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// A store in a folder of the test's own, the library over it, the section
// and editors that use it; no LilyPond, so the notation says so at once.
class MyGroovesFixture : public ShellFixture {
protected:
    // The store sits in a "grooves" subfolder of the fixture's folder. context.grooves points at
    // this library, so every section built from the context sees the same grooves.
    MyGroovesFixture() : library(GrooveStore(folder.filePath(QStringLiteral("grooves")))) {
        context.grooves = &library;
    }

    // With no sound services given, the editor has no playback. The LilyPond path does not exist,
    // so notation fails immediately, and the settle time of zero removes any wait before
    // engraving.
    GrooveEditorServices editorServices(const PracticeServices* sound = nullptr) const {
        GrooveEditorServices services;
        services.store = &library.store();
        services.practice = sound;
        services.engraving.lilypond = QStringLiteral("/nonexistent/lilypond");
        services.engraving.settleMilliseconds = 0;
        return services;
    }

    // Each pair puts a normal stroke on that voice and step. The groove is saved, and then the
    // library is reloaded so its list includes the new file.
    Groove savedGroove(const QString& name, std::initializer_list<std::pair<const char*, int>> strokes) {
        Groove groove = emptyGroove(name);
        for (const auto& [code, step] : strokes)
            groove.setStep(QString::fromLatin1(code), step, normal);
        EXPECT_TRUE(library.store().save(groove).ok());
        library.reload();
        return groove;
    }

    // Reads the file's raw text, so comments written by hand are compared as well. A file that
    // cannot be opened gives an empty string and so fails the comparison.
    QString fileText(const QString& name) const {
        QFile file(library.store().pathOf(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    GrooveLibrary library;
};

TEST_F(MyGroovesFixture, TheEditorSavesWhatTheGridAndFieldsChangedAndReadsItBack) {
    Groove written;
    {
        // Opening the editor on a name that has no groove yet creates and saves the groove
        // immediately, as the next check requires.
        GrooveEditorScreen editor(editorServices(), QStringLiteral("Friday"));
        EXPECT_TRUE(QFile::exists(library.store().pathOf(QStringLiteral("Friday")))) << "a new groove is saved at once";
        GrooveGridView* grid = editor.gridView();
        grid->editing().setCursor({rowOf("hh"), 0});
        // From the hi-hat's first step: 1 pressed twice makes that cell normal, and 3 puts a ghost
        // bass drum on the same step. The cursor then moves two steps right, 1 types a ghost
        // hi-hat there, and R sets a hand.
        for (const int key : {Qt::Key_1, Qt::Key_1, Qt::Key_3, Qt::Key_Right, Qt::Key_Right, Qt::Key_1, Qt::Key_R})
            QTest::keyClick(grid, Qt::Key(key));
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect({rowOf("sn"), 4}).center());
        editor.findChild<QSpinBox*>(QStringLiteral("TempoField"))->setValue(87);
        EXPECT_TRUE(editor.hasUnsavedChanges());
        // The groove is copied out while the editor still exists, so it can be compared with the
        // file after the editor is destroyed.
        written = editor.groove();
        // Closing saves what the half-second wait had not yet written.
    }
    const Result<GrooveReading> stored = library.store().load(QStringLiteral("Friday"));
    ASSERT_TRUE(stored.ok()) << stored.error().reason.toStdString();
    EXPECT_EQ(stored->groove, written);
    EXPECT_EQ(written.tempo, 87);
    EXPECT_EQ(written.stepAt(QStringLiteral("hh"), 0), normal);
    EXPECT_EQ(written.stepAt(QStringLiteral("bd"), 0), ghost);
    EXPECT_EQ(written.stepAt(QStringLiteral("sn"), 4), ghost);

    // A second editor on the same name loads the saved groove. Loading must not count as an
    // unsaved change.
    GrooveEditorScreen again(editorServices(), QStringLiteral("Friday"));
    EXPECT_EQ(again.groove(), written);
    EXPECT_FALSE(again.hasUnsavedChanges());
}

TEST_F(MyGroovesFixture, WithoutLilyPondTheNotationSaysSoInsteadOfAPicture) {
    GrooveEditorScreen editor(editorServices(), QStringLiteral("No Notation"));
    auto* note = editor.findChild<QLabel*>(QStringLiteral("NotationNote"));
    ASSERT_NE(note, nullptr);
    // The note is polled because it may be set after construction rather than during it.
    EXPECT_TRUE(waitFor([&] { return note->text() == GrooveEngraver::missingLilyPondMessage(); }))
        << note->text().toStdString();
}

TEST_F(MyGroovesFixture, AnotherWindowsWriteIsToldAndCanBeTakenOrOverwritten) {
    savedGroove(QStringLiteral("Shared"), {{"bd", 0}});
    GrooveEditorScreen first(editorServices(), QStringLiteral("Shared"));
    GrooveEditorScreen second(editorServices(), QStringLiteral("Shared"));

    QTest::keyClick(first.gridView(), Qt::Key_2);
    ASSERT_TRUE(first.saveNow());
    EXPECT_TRUE(first.notices().isEmpty()) << "a screen's own write is not news to it";
    // The second editor learns of the first one's write only later, so its notices are polled.
    ASSERT_TRUE(waitFor([&] { return !second.notices().isEmpty(); }));
    EXPECT_EQ(second.notices().first(), QStringLiteral("\"Shared\" was changed in another window."));

    // Taking the stored version replaces the second editor's groove with what the first one saved.
    second.takeStoredVersion();
    EXPECT_EQ(second.groove(), first.groove());

    // Keeping its own instead: the last writer wins, and the other hears of it.
    QTest::keyClick(second.gridView(), Qt::Key_3);
    ASSERT_TRUE(second.saveNow());
    ASSERT_TRUE(waitFor([&] { return !first.notices().isEmpty(); }));
    // After the second editor saves, the file holds its groove. The first editor gets only a
    // notice and keeps its own groove.
    EXPECT_EQ(library.store().load(QStringLiteral("Shared"))->groove, second.groove());
}

TEST_F(MyGroovesFixture, TheSectionListsGroovesInOrderAndOpensOneAsALesson) {
    savedGroove(QStringLiteral("Groove 10"), {{"sn", 4}});
    savedGroove(QStringLiteral("groove 9"), {{"bd", 0}});
    savedGroove(QStringLiteral("Ballad"), {{"hh", 0}});
    auto* list = new MyGroovesViewController(context);
    NavigationStack stack(list);
    stack.resize(400, 600);
    stack.show();
    settle();

    QStringList shown;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        shown.append(list->model()->data(list->model()->index(row, 0), Qt::DisplayRole).toString());
    // Names sort without regard to case and with numbers compared by value. That puts "groove 9"
    // before "Groove 10", where a plain text comparison would put "10" first.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Ballad"), QStringLiteral("groove 9"), QStringLiteral("Groove 10")}));

    // Row 2 is "Groove 10". Selecting it pushes a lesson whose pattern identifier is the groove
    // name prefixed with "~~", the same form favourites store.
    list->selectRow(list->model()->index(2, 0));
    ASSERT_TRUE(waitFor([&] { return LessonScreens::isLesson(stack.topScreen()); }));
    const auto lesson = LessonScreens::shown(stack.topScreen());
    ASSERT_TRUE(lesson && lesson->pattern);
    EXPECT_EQ(lesson->pattern->identifier, QStringLiteral("~~Groove 10"));
    // The lesson's left-hand lane must match what compiling the stored groove gives directly.
    EXPECT_EQ(lesson->pattern->midi.leftHand, groovePattern(library.store().load(QStringLiteral("Groove 10"))->groove)->midi.leftHand);
}

TEST_F(MyGroovesFixture, DeleteIsUndoneWithTheFilesOwnTextAndRenameKeepsTheFavourite) {
    savedGroove(QStringLiteral("Keeper"), {{"bd", 0}});
    // A hand-written file: undo must bring back its very text, comments and all.
    const QString handWritten = grooveDrumsText(savedGroove(QStringLiteral("Hand"), {{"sn", 4}})) +
                                QStringLiteral("# written by hand\n");
    // restore writes the given text under the name exactly as given, so the file ends in the
    // hand-written comment line.
    ASSERT_TRUE(library.store().restore(QStringLiteral("Hand"), handWritten).ok());
    library.reload();
    MyGroovesViewController list(context);
    list.show();
    QApplication::setActiveWindow(&list);
    settle();

    list.selectName(QStringLiteral("Hand"));
    list.deleteGroove();
    EXPECT_FALSE(QFile::exists(library.store().pathOf(QStringLiteral("Hand"))));
    auto* messages = list.findChild<MessageBar*>(QStringLiteral("MyGroovesMessages"));
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(messages->messages(), QStringList{QStringLiteral("\"Hand\" was deleted.")});
    // Undo must bring the file back byte for byte, clear the deletion message and select the
    // groove again.
    QTest::keySequence(list.tableView(), QKeySequence::Undo);
    EXPECT_EQ(fileText(QStringLiteral("Hand")), handWritten);
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_EQ(list.currentName(), QStringLiteral("Hand"));

    // Renaming a favourite groove moves the favourite to the new "~~" identifier and removes the
    // old file.
    progress.toggleFavorite(*library.patternNamed(QStringLiteral("Keeper")));
    list.selectName(QStringLiteral("Keeper"));
    list.renameGroove(QStringLiteral("Keeper Two"));
    EXPECT_EQ(progress.favorites(), QStringList{QStringLiteral("~~Keeper Two")});
    EXPECT_FALSE(QFile::exists(library.store().pathOf(QStringLiteral("Keeper"))));

    // Renaming onto a name already taken is refused. The message bar then holds only that one
    // message.
    list.renameGroove(QStringLiteral("Hand"));
    EXPECT_EQ(messages->messages(), QStringList{QStringLiteral("There is already a groove named \"Hand\".")});
}

TEST_F(MyGroovesFixture, AGroovesFavouriteSurvivesARestartAndOpensFromFavorites) {
    savedGroove(QStringLiteral("Teacher's Board"), {{"sn", 4}});
    progress.toggleFavorite(*library.patternNamed(QStringLiteral("Teacher's Board")));

    // The next start: the settings read afresh and pruned against the catalogue.
    KeyValueStore restartedSettings(store.filePath());
    ProgressStore restarted(restartedSettings, DataStore::shared());
    restarted.registerDefaultSettings();
    EXPECT_EQ(restarted.favorites(), QStringList{QStringLiteral("~~Teacher's Board")});

    FavoritesViewController favorites(context);
    favorites.reloadFavorites();
    // The favourites list must give back the groove's pattern from its first row, so the favourite
    // can be opened.
    const Pattern* opened = favorites.model()->patternAt(favorites.model()->index(0, 0));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->identifier, QStringLiteral("~~Teacher's Board"));
}

TEST_F(MyGroovesFixture, ImportingAFileAddsAGrooveAndSaysWhatDidNotComeAcross) {
    const QString text = grooveDrumsText(emptyGroove(QStringLiteral("Imported")));
    const QString path = folder.filePath(QStringLiteral("Imported.drums"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    // The file has a MIDI extension but its content is not MIDI, so importing it must fail.
    const QString garbage = folder.filePath(QStringLiteral("garbage.mid"));
    QFile bad(garbage);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a midi file at all");
    bad.close();

    MyGroovesViewController list(context);
    list.importFile(path);
    // Importing the same file twice keeps both copies. The second one gets " 2" added to its name
    // instead of replacing the first.
    list.importFile(path);
    EXPECT_EQ(library.store().names(), (QStringList{QStringLiteral("Imported"), QStringLiteral("Imported 2")}));
    // A failed import adds exactly one message, which starts with the file's path and ": ", and
    // adds no groove.
    list.importFile(garbage);
    auto* messages = list.findChild<MessageBar*>(QStringLiteral("MyGroovesMessages"));
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->messages().first().startsWith(garbage + QStringLiteral(": "))) << messages->messages().first().toStdString();
    EXPECT_EQ(library.store().names().size(), 2);

    GrooveEditorScreen editor(editorServices(), QStringLiteral("Imported"));
    // The share string is wrapped in spaces and a newline and must still paste. It is stored as
    // "Imported 3" because "Imported" and "Imported 2" are taken.
    list.pasteShareString(QStringLiteral("  ") + editor.shareString() + QStringLiteral("\n"));
    EXPECT_EQ(library.store().load(QStringLiteral("Imported 3"))->groove.rows, editor.groove().rows);
}

// A copy of a catalogue lesson plays what the lesson plays: the groove the
// editor reads back from the lesson's file compiles to the lesson's lanes.
TEST_F(MyGroovesFixture, ACopyOfACatalogueLessonCompilesToItsLanes) {
    // Counts the lessons actually compared lane by lane. Requiring at least 3 keeps the loop from
    // passing when every lesson is skipped.
    int compared = 0;
    for (const Genre& genre : catalogue().genres) {
        // Only the first lesson of each genre's first sub-genre is tried. Lessons longer than two
        // bars or in an unsupported time signature are skipped below.
        if (genre.subGenres.isEmpty() || genre.subGenres.first().patterns.isEmpty())
            continue;
        const Pattern& lesson = genre.subGenres.first().patterns.first();
        if (lesson.bars > 2 || !supportedBeatsPerBar(lesson.timeSignature))
            continue;
        const Result<ImportedGroove> copy = grooveOfLesson(lesson, QStringLiteral("Copy"));
        if (lesson.genreName == QLatin1String("Technique")) {
            // Technique lessons are a text and a video: nothing to copy, and it says so.
            ASSERT_FALSE(copy.ok());
            EXPECT_EQ(copy.error().reason, QStringLiteral("\"%1\" has no strokes to copy.").arg(lesson.name()));
            continue;
        }
        ASSERT_TRUE(copy.ok()) << lesson.identifier.toStdString() << ": " << copy.error().reason.toStdString();
        const Result<Pattern> compiled = groovePattern(copy->groove);
        ASSERT_TRUE(compiled.ok()) << lesson.identifier.toStdString() << ": " << compiled.error().reason.toStdString()
                                   << "\n" << grooveDrumsText(copy->groove).toStdString();
        // The copy's notes are a list of texts. Any note mentioning "grace" skips the lane
        // comparison for that lesson, while the copy must still compile.
        if (!copy->notes.filter(QStringLiteral("grace")).isEmpty())
            continue; // flams and drags come back as plain strokes
        EXPECT_EQ(compiled->midi.leftHand, lesson.midi.leftHand) << lesson.identifier.toStdString();
        EXPECT_EQ(compiled->midi.leftFoot, lesson.midi.leftFoot) << lesson.identifier.toStdString();
        EXPECT_EQ(compiled->midi.rightFoot, lesson.midi.rightFoot) << lesson.identifier.toStdString();
        EXPECT_EQ(compiled->midi.rightHand, lesson.midi.rightHand) << lesson.identifier.toStdString();
        ++compared;
    }
    EXPECT_GE(compared, 3);
}

// Playing while editing: an edit waits for the pass under way to end and is
// then heard from the next pass on, without a second count-in.
TEST(GrooveLoop, AnEditIsHeardFromTheNextPassWithoutACountIn) {
    // Settings live in a temporary folder with the count-in turned on. ManualClock and FakeEngine
    // let the test move time itself and count what is played.
    QTemporaryDir folder;
    KeyValueStore settings(folder.filePath(QStringLiteral("settings.json")));
    ProgressStore store(settings, DataStore::shared());
    store.registerDefaultSettings();
    store.setIsCountInEnabled(true);
    ManualClock clock;
    FakeEngine engine;
    const PracticeServices services = engine.services(&clock, &store);
    GrooveLoopPlayback loop({services.engine, services.clock, services.store, services.writeSong, nullptr, nullptr});
    QSignalSpy playing(&loop, &GrooveLoopPlayback::playingChanged);

    Groove groove = emptyGroove(QStringLiteral("Loop"));
    groove.tempo = 120; // a bar of 4/4 is 2 s
    groove.setStep(QStringLiteral("bd"), 0, normal);
    ASSERT_TRUE(loop.setGroove(groove));
    loop.setTempo(groove.tempo);
    loop.toggle();
    ASSERT_TRUE(loop.isPlaying());
    // The number of plays after starting is the baseline that the takeover is measured against.
    const int clickAndCountIn = engine.plays;
    // The first file is the lesson with its count-in flag set, at 120.
    EXPECT_EQ(engine.lastFile, PatternFile::lesson(*groovePattern(groove), true, 120, loop.practicePlayer().clickOptions()));

    engine.advanceTo(2500); // the count-in, and half of the first pass
    groove.setStep(QStringLiteral("sn"), 4, accent);
    // A groove set during a pass does not replace the sound at once. It is held as a pending edit.
    ASSERT_TRUE(loop.setGroove(groove));
    EXPECT_TRUE(loop.hasPendingEdit());
    EXPECT_EQ(engine.plays, clickAndCountIn) << "the pass under way plays to its end";

    // At 120 the count-in bar runs from 0 to 2000 ms and the first pass from 2000 to 4000 ms. At
    // 4000 the held edit takes over as exactly one new play, and this time its file has no
    // count-in.
    engine.advanceTo(4000); // the second pass begins
    EXPECT_FALSE(loop.hasPendingEdit());
    EXPECT_EQ(loop.takeovers(), 1);
    EXPECT_EQ(engine.plays, clickAndCountIn + 1);
    EXPECT_EQ(engine.lastFile, PatternFile::lesson(*groovePattern(groove), false, 120, loop.practicePlayer().clickOptions()));
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_EQ(playing.count(), 1) << "the takeover is no stop and start to the screen";

    // Stopping is the second change of the playing state, after the start. The takeover added
    // none.
    loop.toggle();
    EXPECT_FALSE(loop.isPlaying());
    EXPECT_EQ(playing.count(), 2);
}

} // namespace
} // namespace quintavo
