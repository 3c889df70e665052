/*
 * Exercises the journal's path from playback to screen. RecordingFixture wires a JournalRecorder
 * into the practice services, so the lesson and fills players report finished playbacks while a
 * FakeEngine and a ManualClock are stepped at 60 Hz. ScreenFixture seeds a three-week journal,
 * which JournalViewController turns into a streak, daily bars, a top-patterns table and tempo and
 * accuracy charts. Other tests cover a recorder that holds a session it could not write and writes
 * it with the next one, an unreadable file left byte for byte, a confirmed delete, the CSV export,
 * the settings entry and the tempo axis's day labels.
 */
#include "FakeEngine.h"
#include "JournalTestSupport.h"
#include "LessonFixtures.h"
#include "ManualClock.h"
#include "catalogue/DataStore.h"
#include "fills/FillViewController.h"
#include "journal/JournalCsv.h"
#include "journal/screen/JournalCharts.h"
#include "journal/screen/JournalRecorder.h"
#include "journal/screen/JournalSettingsSection.h"
#include "journal/screen/JournalViewController.h"
#include "lesson/LessonViewController.h"
#include "platform/KeyValueStore.h"
#include "platform/StoreProblems.h"
#include "platform/widgets/AlertScreen.h"
#include "progress/ProgressStore.h"

#include "EventLoopWait.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// Gives test::waitUntil a 10,000 ms limit. Callers assert on the result, so a timeout fails the
// test instead of hanging it.
template <class Condition> bool waitFor(Condition condition) {
    // A hang guard only: dismissals finish after a short fade.
    return test::waitUntil(condition, 10000);
}

// A shipped groove whose fills the fills player can build.
Pattern shippedPatternWithFills() {
    // Walks genres, subgenres and patterns in DataStore order and returns the first one-bar
    // pattern that has more than one fill.
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                if (pattern.fills && pattern.fills->size() > 1 && pattern.bars == 1)
                    return pattern;
    // Falls back to a default-constructed Pattern when nothing matches.
    return {};
}

// A journal in a folder of its own that receives every finished playback,
// and the players' settings in a file of their own.
struct RecordingFixture {
    // Members initialise in declaration order. The folder must exist before the recorder and the
    // settings take paths inside it, and the store needs the settings built first.
    QTemporaryDir folder;
    JournalRecorder recorder{folder.filePath(QStringLiteral("practice-journal.sqlite"))};
    KeyValueStore settings{folder.filePath(QStringLiteral("settings.json"))};
    ProgressStore store{settings, DataStore::shared()};
    ManualClock clock;
    FakeEngine engine;

    // Count-in is switched on so each recorded entry can be checked for countIn being true.
    RecordingFixture() {
        store.registerDefaultSettings();
        store.setIsCountInEnabled(true);
    }
    // What the program gives a practice screen: finished playbacks go to
    // the journal.
    PracticeServices services() {
        // Starts from the fake engine's services on this clock and store, then replaces
        // recordSession so finished sessions go to the recorder.
        PracticeServices given = engine.services(&clock, &store);
        given.recordSession = [this](const PracticeSession& session) { recorder.record(session); };
        return given;
    }

    // The playback position moves on with the clock, in 60 Hz ticks.
    void playFor(double seconds) {
        // The tick count truncates: 9.9 s gives 594 ticks and 10.0 s gives 600.
        const int ticks = static_cast<int>(seconds * 60);
        for (int i = 0; i < ticks; ++i) {
            // 1000 / 60 is integer division, so the engine moves 16 per tick while the clock moves
            // an exact 1/60 s.
            engine.advance(1000 / 60);
            clock.advance(1.0 / 60);
        }
    }
    // Reads back through the recorder's own journal, so anything written by record() is visible
    // here.
    QList<JournalEntry> entries() { return recorder.journal().entries(); }
};

TEST(JournalRecording, EveryPlaybackOfTenSecondsOrMoreBecomesOneEntry) {
    struct Case {
        bool fills;
        double seconds;
        bool kept;
    };
    // Ten seconds is the threshold for both players: 9.9 s and 9.5 s are dropped, and exactly 10.0
    // s is kept.
    const Case cases[] = {{false, 9.9, false}, {false, 10.0, true}, {false, 75.0, true},
                          {true, 9.5, false},  {true, 10.0, true},  {true, 42.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fills ? "fills " : "lesson ") << c.seconds);
        // Each case gets a fresh fixture, so its journal starts empty and the count checked below
        // belongs to that case alone.
        RecordingFixture fixture;
        const Pattern pattern = c.fills ? shippedPatternWithFills() : lessonPattern("Grooves", "4/4");
        // The screen is owned here so that reset() below destroys it before the entries are read,
        // which shows that closing adds no second entry.
        std::unique_ptr<Screen> screen;
        if (c.fills) {
            auto* player = new FillViewController(fixture.services());
            screen.reset(player);
            player->pattern = pattern;
            // The fills case expects this user tempo as the start tempo; the lesson case expects
            // the pattern's own tempo instead.
            player->setUserTempo(100);
            player->resize(900, 600);
            player->show();
            QApplication::processEvents();
            player->startFillPlayback();
            fixture.playFor(c.seconds);
            player->stopFillPlayback();
        } else {
            auto* lesson = new LessonViewController(fixture.services());
            screen.reset(lesson);
            lesson->pattern = pattern;
            lesson->setupUI();
            lesson->play();
            // These extra 10 ms fall inside the 20 ms tolerance allowed on the duration below.
            fixture.clock.advance(0.01);
            fixture.playFor(c.seconds);
            lesson->play(); // stops
        }
        // Stopping again, or closing the screen, adds nothing.
        screen.reset();
        const QList<JournalEntry> entries = fixture.entries();
        ASSERT_EQ(entries.size(), c.kept ? 1 : 0);
        if (!c.kept)
            continue;
        const JournalEntry& entry = entries.first();
        EXPECT_EQ(entry.patternIdentifier, pattern.fullName());
        EXPECT_EQ(entry.source, c.fills ? JournalEntry::Source::fills : JournalEntry::Source::lesson);
        // The duration may be 20 ms off the played time, which covers the truncated tick count and
        // the 10 ms nudge in the lesson case.
        EXPECT_NEAR(static_cast<double>(entry.durationMilliseconds), c.seconds * 1000.0, 20.0);
        EXPECT_EQ(entry.tempoAtStart, c.fills ? 100 : pattern.tempo);
        EXPECT_TRUE(entry.countIn);
        // The start time is only checked to lie within 600 s of the current UTC time.
        EXPECT_LE(qAbs(entry.startedAt.secsTo(QDateTime::currentDateTimeUtc())), 600);
    }
}

TEST(JournalRecording, ALessonEntryKeepsTheTrainersTempoTheMutesAndTheTimer) {
    RecordingFixture fixture;
    // A one-minute timer with steps of 5 every 7. Sixty divided by 7 gives 8 whole steps, so the
    // tempo rises 90 + 8 × 5 = 130.
    fixture.store.setPracticeTimer(1);
    fixture.store.setPracticeTempoIncrement(5);
    fixture.store.setPracticeTempoInterval(7);
    fixture.store.setIsBassLineMuted(false);
    // Count-in is off, so the entry is expected to record countIn as false.
    fixture.store.setIsCountInEnabled(false);
    LessonViewController lesson(fixture.services());
    lesson.pattern = lessonPattern("Grooves", "4/4");
    lesson.setupUI();
    lesson.play();
    fixture.clock.advance(0.01);
    fixture.playFor(5);
    // Channel 0 is toggled off and back on one second later; that brief mute is enough for it to
    // be listed in the entry.
    lesson.muteUnmuteChannels(0);
    fixture.playFor(1);
    lesson.muteUnmuteChannels(0);
    // The one-minute timer stops the playback on its own.
    fixture.playFor(70);
    // The position timer has stopped, which confirms the practice timer ended playback on its own.
    ASSERT_FALSE(lesson.isPositionTimerRunning());

    const QList<JournalEntry> entries = fixture.entries();
    ASSERT_EQ(entries.size(), 1);
    const JournalEntry& entry = entries.first();
    EXPECT_TRUE(entry.timerRanToEnd);
    EXPECT_FALSE(entry.countIn);
    EXPECT_EQ(entry.tempoAtStart, 90);
    // Eight trainer steps of 5 in the minute; stopping restores 90 only
    // after the entry has the tempo it stopped at.
    EXPECT_EQ(entry.highestTempo, 130);
    EXPECT_EQ(entry.tempoAtStop, 130);
    EXPECT_EQ(lesson.userTempo(), 90);
    // Left hand (muted for a second) and the metronome (muted from the start).
    EXPECT_EQ(mutedChannelNames(entry.mutedChannels), (QStringList{"left hand", "metronome"}));
    // 76 s of ticks were fed, but the timer stops playback at about a minute, so the duration lies
    // between 60,000 and 62,000 ms.
    EXPECT_GE(entry.durationMilliseconds, 60'000);
    EXPECT_LE(entry.durationMilliseconds, 62'000);
}

TEST(JournalRecording, AScoredSessionKeepsItsSummary) {
    PracticeSessionTracker tracker;
    tracker.scored({1, 1, 0, 0, 0.0, 0.0}); // no playback yet: ignored
    tracker.begin({QStringLiteral("Funk-Ghost Notes"), PracticeSession::Player::lesson, 96, true, {}}, 10.0);
    tracker.scored({240, 228, 12, 5, -4.5, 9.25});
    // The end time 130.0 minus the begin time 10.0 gives 120 s, which journalEntryFor turns into
    // 120,000 ms.
    const std::optional<PracticeSession> session = tracker.end(130.0, 96);
    ASSERT_TRUE(session.has_value());
    const JournalEntry entry = journalEntryFor(*session);
    EXPECT_EQ(entry.durationMilliseconds, 120'000);
    EXPECT_EQ(entry.score, (JournalScore{240, 228, 12, 5, -4.5, 9.25}));
    // A second end() with no new begin() returns nothing, so one playback cannot yield two
    // sessions.
    EXPECT_FALSE(tracker.end(140.0, 96).has_value());
}

// A fixed zone and date keep the streak and the daily bars independent of when and where the test
// runs.
const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
const QDate today(2026, 5, 20);

// A journal of three weeks: Rock daily at rising tempo, Funk twice, scored.
struct ScreenFixture {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("practice-journal.sqlite"));
    JournalRecorder recorder{path};

    ScreenFixture() {
        // Rock is played at 18:00 on each of the 21 days up to today, 20 minutes a day. Its tempo
        // falls by one per day going back: 120 today, 100 twenty days ago.
        for (int day = 0; day < 21; ++day) {
            JournalEntry rock = entryAt(QDateTime(today.addDays(-day), QTime(18, 0), berlin), 20);
            rock.highestTempo = rock.tempoAtStop = 120 - day;
            recorder.journal().add(rock);
        }
        // Funk is played 2 and 9 days back, 15 minutes each, with 82 and 89 hits out of 100
        // expected. In time order these become the accuracy points 89 then 82.
        for (int day : {2, 9}) {
            JournalEntry funk = entryAt(QDateTime(today.addDays(-day), QTime(9, 0), berlin), 15,
                                        QStringLiteral("Funk-Ghost Notes"));
            funk.score = JournalScore{100, 80 + day, 20 - day, 1, 2.0, 8.0};
            recorder.journal().add(funk);
        }
    }
};

// Adds up every value of every bar set in the chart's bar series, skipping line series, which
// gives the plotted minutes.
double barTotal(QChart* chart) {
    double total = 0.0;
    for (QAbstractSeries* series : chart->series())
        if (auto* bars = qobject_cast<QBarSeries*>(series))
            for (QBarSet* set : bars->barSets())
                for (int index = 0; index < set->count(); ++index)
                    total += set->at(index);
    return total;
}

TEST(JournalScreen, ShowsTheDaysTheStreakThePatternsAndAChosenPatternsTempo) {
    ScreenFixture fixture;
    JournalViewController screen(fixture.recorder);
    screen.setCalendar(today, berlin);
    ASSERT_TRUE(screen.showsFigures());
    // Rock covers every one of the 21 days up to today, so the streak is 21.
    EXPECT_EQ(screen.streakText(), QStringLiteral("21 days in a row"));

    auto* bars = qobject_cast<QBarSeries*>(screen.dailyChart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    // There is one bar per plotted day, whether or not that day has entries.
    EXPECT_EQ(bars->barSets().value(0)->count(), JournalViewController::plottedDays);
    // 21 Rock sessions of 20 minutes plus two Funk sessions of 15 minutes make 450 minutes, all
    // inside the plotted days.
    EXPECT_DOUBLE_EQ(barTotal(screen.dailyChart()), 21 * 20.0 + 2 * 15.0);

    QAbstractItemModel* top = screen.topPatternsView()->model();
    ASSERT_EQ(top->rowCount(), 2);
    // Rock ranks first, and its identifier sits under Qt::UserRole. Its 21 × 20 = 420 minutes show
    // as "7 h 00 min".
    EXPECT_EQ(top->index(0, 0).data(Qt::UserRole).toString(), QStringLiteral("Rock-Basic Rock"));
    EXPECT_EQ(top->index(0, 1).data().toString(), QStringLiteral("7 h 00 min"));
    // Column 2 of the Funk row holds its session count, 2.
    EXPECT_EQ(top->index(1, 2).data().toInt(), 2);

    // The most practised pattern is chosen first: its tempo, no accuracy.
    EXPECT_EQ(screen.selectedPattern(), QStringLiteral("Rock-Basic Rock"));
    auto* tempo = qobject_cast<QLineSeries*>(screen.tempoChart()->series().value(0));
    ASSERT_NE(tempo, nullptr);
    ASSERT_EQ(tempo->count(), 21);
    // The points run oldest first: 100 twenty days back, 120 today.
    EXPECT_EQ(tempo->at(0).y(), 100);
    EXPECT_EQ(tempo->at(20).y(), 120);
    // An unscored pattern gets two series; the scored pattern below gets a third for accuracy.
    EXPECT_EQ(screen.tempoChart()->series().size(), 2);

    // Choosing the scored pattern in the list adds its accuracy.
    screen.topPatternsView()->clicked(top->index(1, 0));
    EXPECT_EQ(screen.selectedPattern(), QStringLiteral("Funk-Ghost Notes"));
    const QList<QAbstractSeries*> series = screen.tempoChart()->series();
    ASSERT_EQ(series.size(), 3);
    auto* accuracy = qobject_cast<QLineSeries*>(series.at(2));
    ASSERT_NE(accuracy, nullptr);
    EXPECT_EQ(accuracy->count(), 2);
    EXPECT_DOUBLE_EQ(accuracy->at(0).y(), 89.0);
    EXPECT_DOUBLE_EQ(accuracy->at(1).y(), 82.0);

    // A session kept while the screen is open shows at once; the choice stays.
    JournalEntry more =
        entryAt(QDateTime(today, QTime(20, 0), berlin), 30, QStringLiteral("Funk-Ghost Notes"));
    // Goes through the recorder so the open screen updates. 30 × 60 s adds 30 minutes to today's
    // bar.
    PracticeSession session;
    session.patternIdentifier = more.patternIdentifier;
    session.startedAt = more.startedAt;
    session.durationSeconds = 30 * 60;
    fixture.recorder.record(session);
    EXPECT_EQ(screen.selectedPattern(), QStringLiteral("Funk-Ghost Notes"));
    EXPECT_DOUBLE_EQ(barTotal(screen.dailyChart()), 21 * 20.0 + 2 * 15.0 + 30.0);
}

// A session the journal cannot take now is kept in memory and written before
// the next one; the reason goes to the program's StoreProblems for the window.
TEST(JournalRecorder, ASessionThatCannotBeWrittenIsKeptReportedAndWrittenWithTheNext) {
    // Builds a ten-minute session for the given pattern, starting now.
    const auto sessionOf = [](const QString& pattern) {
        PracticeSession session;
        session.patternIdentifier = pattern;
        session.startedAt = QDateTime::currentDateTimeUtc();
        session.durationSeconds = 600;
        return session;
    };
    {
        SCOPED_TRACE("locked by another instance");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("practice-journal.sqlite"));
        StoreProblems problems;
        // A 30 ms busy timeout makes the write fail quickly against the held lock instead of
        // waiting.
        JournalRecorder recorder(path, problems, {.busyTimeoutMilliseconds = 30});
        ASSERT_TRUE(recorder.journal().isAvailable());
        withConnection(path, [&](QSqlDatabase& other) {
            QSqlQuery hold(other);
            // BEGIN IMMEDIATE on a second connection takes SQLite's write lock, so the recorder's
            // insert reports busy.
            ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
            EXPECT_EQ(recorder.record(sessionOf(QStringLiteral("Rock-Locked Out"))),
                      PracticeJournal::AddOutcome::busy);
            hold.exec(QStringLiteral("ROLLBACK"));
        });
        // The refused session is held in memory, and exactly one problem is kept, carrying the
        // journal's path and the text shown to the user.
        EXPECT_EQ(recorder.unsavedCount(), 1);
        ASSERT_EQ(problems.keptProblems().size(), 1);
        const StoreProblem problem = problems.keptProblems().first();
        EXPECT_EQ(problem.kind, StoreProblem::Kind::journalNotSaved);
        EXPECT_EQ(problem.path, path);
        EXPECT_EQ(problem.userText,
                  QStringLiteral("Your practice session could not be saved in the journal: another Quintavo is "
                                 "writing to it. Quintavo keeps it and tries again after your next session."));
        // This record also writes the held session, ahead of the new one, so both are stored and
        // the held one comes first.
        EXPECT_EQ(recorder.record(sessionOf(QStringLiteral("Rock-Basic Rock"))), PracticeJournal::AddOutcome::added);
        EXPECT_EQ(recorder.unsavedCount(), 0);
        const QList<JournalEntry> entries = recorder.journal().entries();
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries.at(0).patternIdentifier, QStringLiteral("Rock-Locked Out"));
    }
    {
        SCOPED_TRACE("unavailable, then available");
        QTemporaryDir folder;
        // A file where the journal's folder should be: the folder cannot be made.
        const QString blocker = folder.filePath(QStringLiteral("data"));
        QFile(blocker).open(QIODevice::WriteOnly);
        const QString path = blocker + QStringLiteral("/practice-journal.sqlite");
        StoreProblems problems;
        JournalRecorder recorder(path, problems);
        EXPECT_EQ(recorder.record(sessionOf(QStringLiteral("Rock-Basic Rock"))),
                  PracticeJournal::AddOutcome::unavailable);
        ASSERT_EQ(problems.keptProblems().size(), 1);
        EXPECT_TRUE(problems.keptProblems().first().userText.contains(QStringLiteral("cannot be made")))
            << qPrintable(problems.keptProblems().first().userText);
        // With the blocking file removed, the folder can be made. The next record stores the held
        // session as well, giving two entries.
        ASSERT_TRUE(QFile::remove(blocker));
        EXPECT_EQ(recorder.record(sessionOf(QStringLiteral("Funk-Ghost Notes"))),
                  PracticeJournal::AddOutcome::added);
        EXPECT_EQ(recorder.journal().entryCount(), 2);
    }
}

TEST(JournalScreen, AnUnreadableJournalIsExplainedAndLeftAsItIs) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("practice-journal.sqlite"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Filler bytes that do not form an SQLite database, so opening the journal fails.
        file.write(QByteArray(4096, '\x7f'));
    }
    // The bytes are compared again after the screen opens and after a refused record, showing the
    // file was not rewritten.
    const QByteArray before = fileBytes(path);
    JournalRecorder recorder(path);
    JournalViewController screen(recorder);
    EXPECT_FALSE(screen.showsFigures());
    EXPECT_TRUE(screen.unavailableText().startsWith(QStringLiteral("The practice journal is unavailable: ")))
        << qPrintable(screen.unavailableText());
    // With no readable journal, the delete and export buttons stay disabled.
    EXPECT_FALSE(screen.findChild<QPushButton*>(QStringLiteral("deleteButton"))->isEnabled());
    EXPECT_FALSE(screen.findChild<QPushButton*>(QStringLiteral("exportButton"))->isEnabled());
    PracticeSession session;
    session.patternIdentifier = QStringLiteral("Rock-Basic Rock");
    session.startedAt = QDateTime::currentDateTimeUtc();
    session.durationSeconds = 600;
    EXPECT_EQ(recorder.record(session), PracticeJournal::AddOutcome::unavailable);
    EXPECT_EQ(fileBytes(path), before);
}

TEST(JournalScreen, DeletingAsksFirstAndExportWritesTheCsv) {
    ScreenFixture fixture;
    Screen host;
    auto* screen = new JournalViewController(fixture.recorder);
    host.show();
    // The screen is presented as a sheet on a visible host, so the confirmation alert can be
    // presented over it.
    host.presentSheet(screen, false);
    screen->setCalendar(today, berlin);

    const QString csvPath = fixture.folder.filePath(QStringLiteral("out/journal.csv"));
    // The target folder is created first, so exportCsv gets a path whose folder exists.
    QDir().mkpath(QFileInfo(csvPath).absolutePath());
    ASSERT_TRUE(screen->exportCsv(csvPath));
    // The file matches journalCsv over the journal's entries in the same zone, byte for byte.
    EXPECT_EQ(fileBytes(csvPath), journalCsv(fixture.recorder.journal().entries(), berlin));

    for (int choice : {0, 1}) { // Cancel first, then Delete
        screen->deleteJournalButton();
        auto* alert = qobject_cast<AlertScreen*>(screen->presentedScreen());
        ASSERT_NE(alert, nullptr);
        // 23 is the fixture's 21 Rock sessions plus its 2 Funk sessions.
        EXPECT_EQ(alert->message(), QStringLiteral("Delete all 23 practice sessions from the journal?\n"
                                                   "This cannot be undone."));
        // The second action, Delete, is styled as destructive.
        EXPECT_EQ(alert->actions().at(1).style, AlertActionStyle::destructive);
        QPointer<AlertScreen> shown(alert);
        alert->choose(choice);
        // Waits until the alert is hidden after its fade, or deleted; QPointer turns null once the
        // alert is destroyed.
        ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
        QApplication::processEvents();
        // Cancel keeps all 23 entries; Delete empties the journal, which stays available
        // afterwards.
        EXPECT_EQ(fixture.recorder.journal().entryCount(), choice == 0 ? 23 : 0);
    }
    // With no entries left, the streak falls to zero.
    EXPECT_EQ(screen->streakText(), QStringLiteral("0 days in a row"));
    EXPECT_TRUE(fixture.recorder.journal().isAvailable());
}

TEST(JournalScreen, TheSettingsRowOpensTheJournal) {
    ScreenFixture fixture;
    Screen settings;
    // The section is parented to the settings screen, which owns it.
    auto* section = new JournalSettingsSection(fixture.recorder, &settings);
    settings.show();
    section->openButton()->click();
    EXPECT_NE(qobject_cast<JournalViewController*>(settings.presentedScreen()), nullptr);
    settings.dismiss(false);
}

// The tempo plot's time axis names each day once, at its midnight, however
// short or long the span of the sessions.
TEST(JournalScreen, TheTempoPlotLabelsEachDayOnce) {
    // Sessions start at 9:30 local time, away from the midnights where the labels sit.
    const QDateTime start(QDate(2026, 12, 13), QTime(9, 30));
    struct Case {
        const char* name;
        QList<qint64> hoursAfterStart;
        // The most labels allowed for each span; every case also needs at least three.
        int mostLabels;
    };
    const Case cases[] = {
        {"one session", {0}, 3},
        {"two sessions a day apart", {0, 26}, 4},
        {"three days", {0, 5, 24, 49}, 5},
        {"two months", {0, 24 * 30, 24 * 60}, 8},
        {"over a year", {0, 24 * 400}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TempoPoint> points;
        for (const qint64 hours : c.hoursAfterStart)
            points.append({start.addSecs(hours * 3600), 90, std::nullopt});
        std::unique_ptr<QChart> chart(JournalCharts::tempoOverTime(points, false));
        auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        ASSERT_NE(axis, nullptr);
        const QStringList labels = axis->categoriesLabels();
        EXPECT_GE(labels.size(), 3);
        EXPECT_LE(labels.size(), c.mostLabels);
        // The labels are unique: building a set from them loses none.
        EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size()) << labels.join(", ").toStdString();
        for (const QString& label : labels) {
            // Each label's end value is a millisecond timestamp, which must fall at midnight.
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(axis->endValue(label)));
            EXPECT_EQ(at.time(), QTime(0, 0)) << label.toStdString();
        }
        // Every session lies inside the axis.
        EXPECT_LE(axis->min(), qreal(points.first().at.toMSecsSinceEpoch()));
        EXPECT_GE(axis->max(), qreal(points.last().at.toMSecsSinceEpoch()));
    }
}

} // namespace
} // namespace quintavo
