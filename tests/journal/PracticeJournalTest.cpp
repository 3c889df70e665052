#include "journal/PracticeJournal.h"

#include "JournalTestSupport.h"
#include "journal/JournalSchema.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quintavo {
namespace {

// A fixed UTC instant, so entries built from it do not depend on the clock or the local zone and
// can be compared exactly after being read back.
const QDateTime someMorning = QDateTime(QDate(2026, 3, 2), QTime(8, 15), Qt::UTC);

class PracticeJournalTest : public ::testing::Test {
protected:
    // Removed with its contents when the fixture is destroyed, so no test sees another test's
    // files.
    QTemporaryDir folder;
    // The journal subfolder does not exist yet, so a writable journal opened on this path has to
    // create it; tests that write the file by hand make the folder first.
    QString path = folder.filePath(QStringLiteral("journal/practice-journal.sqlite"));
};

// Opens and closes a journal on a missing file, then uses an independent connection to check that
// the file was stamped with schemaVersion, WAL mode and the application id, and that it has every
// column of the current sessions layout.
TEST_F(PracticeJournalTest, ANewFileGetsTheCurrentLayoutInWalMode) {
    {
        PracticeJournal journal(path);
        ASSERT_TRUE(journal.isAvailable()) << qPrintable(journal.unavailableReason());
        EXPECT_EQ(journal.entryCount(), 0);
    }
    withConnection(path, [](QSqlDatabase& database) {
        EXPECT_EQ(scalar(database, QStringLiteral("PRAGMA user_version")).toInt(),
                  PracticeJournal::schemaVersion);
        EXPECT_EQ(scalar(database, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        EXPECT_EQ(scalar(database, QStringLiteral("PRAGMA application_id")).toInt(),
                  PracticeJournal::applicationId);
        // record() lists the table's columns by name without reading rows, so column order and
        // extra columns do not affect the check.
        const QSqlRecord columns = database.record(QStringLiteral("sessions"));
        for (const char* column :
             {"pattern", "source", "started_at_ms", "duration_ms", "tempo_start", "tempo_stop",
              "tempo_highest", "count_in", "muted_channels", "timer_completed", "score_expected", "score_hit",
              "score_missed", "score_extra", "score_mean_offset_ms", "score_mean_absolute_offset_ms"})
            EXPECT_TRUE(columns.contains(QString::fromLatin1(column))) << column;
    });
}

TEST_F(PracticeJournalTest, AVersionOneFileIsMigratedWithEveryEntryKept) {
    // The test's own connection opens the file before any journal does, and SQLite does not create
    // folders, so the subfolder is made here.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile source(QStringLiteral(QUINTAVO_TEST_DATA_DIR "/journal-v1.sql"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(source.readAll());
    withConnection(path, [&](QSqlDatabase& database) {
        QSqlQuery query(database);
        // Splitting on each ';' cuts wherever a semicolon appears, even inside a literal, so the
        // script has to keep semicolons out of its text.
        for (QString statement : script.split(QLatin1Char(';'))) {
            // Comment lines go; what is left of each statement runs.
            QStringList lines = statement.split(QLatin1Char('\n'));
            // Only whole lines starting with '--' after trimming are dropped; a comment trailing
            // code on the same line is passed on to SQLite, which accepts it.
            lines.removeIf(
                [](const QString& line) { return line.trimmed().startsWith(QLatin1String("--")); });
            statement = lines.join(QLatin1Char('\n')).trimmed();
            // The text after the last ';' and pieces that held only comments end up empty and are
            // skipped instead of being run.
            if (!statement.isEmpty()) {
                // An ASSERT inside the lambda returns only from the lambda, so a failing statement
                // stops the script while the journal checks below still run and then fail.
                ASSERT_TRUE(query.exec(statement)) << qPrintable(statement);
            }
        }
    });

    PracticeJournal journal(path);
    ASSERT_TRUE(journal.isAvailable()) << qPrintable(journal.unavailableReason());
    // The indexes below follow the script's row order, so entries() has to return the migrated
    // rows in that order.
    const QList<JournalEntry> entries = journal.entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).patternIdentifier, QStringLiteral("Rock-Basic Rock"));
    EXPECT_EQ(entries.at(0).startedAt, QDateTime::fromMSecsSinceEpoch(1760000000000, Qt::UTC));
    EXPECT_EQ(entries.at(0).durationMilliseconds, 600000);
    EXPECT_EQ(entries.at(0).tempoAtStop, 100);
    EXPECT_TRUE(entries.at(0).timerRanToEnd);
    // 17 is bits 0 and 4, so a mask with more than one bit set has to survive the migration
    // unchanged.
    EXPECT_EQ(entries.at(1).mutedChannels, 17u);
    EXPECT_FALSE(entries.at(1).countIn);
    EXPECT_EQ(entries.at(2).highestTempo, 110);
    // What version 1 did not record reads as the lesson screen and no score.
    for (const JournalEntry& entry : entries) {
        EXPECT_EQ(entry.source, JournalEntry::Source::lesson);
        EXPECT_FALSE(entry.score.has_value());
        EXPECT_FALSE(entry.bestCleanTempo.has_value());
    }
    JournalEntry scored = entryAt(someMorning, 12);
    scored.score = JournalScore{200, 180, 20, 3, 4.5, 11.25};
    // A scored entry can only be stored if the migration added the score columns.
    EXPECT_EQ(journal.add(scored), PracticeJournal::AddOutcome::added);
    // The new entry uses entryAt's default pattern, so the count of three includes it along with
    // the migrated rows that share that name.
    EXPECT_EQ(journal.entriesForPattern(QStringLiteral("Rock-Basic Rock")).size(), 3);
    withConnection(path, [](QSqlDatabase& database) {
        EXPECT_EQ(scalar(database, QStringLiteral("PRAGMA user_version")).toInt(),
                  PracticeJournal::schemaVersion);
        // Written before the id existed, recognised by its layout, and ours from now on.
        EXPECT_EQ(scalar(database, QStringLiteral("PRAGMA application_id")).toInt(),
                  PracticeJournal::applicationId);
    });
}

// Boundary table for the length rule: 9'999 ms is refused and 10'000 ms is kept, so the ten-second
// threshold is inclusive.
TEST_F(PracticeJournalTest, OnlySessionsOfTenSecondsOrMoreAreKept) {
    struct Case {
        qint64 milliseconds;
        PracticeJournal::AddOutcome outcome;
    };
    const Case cases[] = {{0, PracticeJournal::AddOutcome::tooShort},
                          {9'999, PracticeJournal::AddOutcome::tooShort},
                          {10'000, PracticeJournal::AddOutcome::added},
                          {3'600'000, PracticeJournal::AddOutcome::added}};
    PracticeJournal journal(path);
    for (const Case& c : cases) {
        // entryAt with zero minutes fills in the other fields; each case then overwrites the
        // duration.
        JournalEntry entry = entryAt(someMorning, 0);
        entry.durationMilliseconds = c.milliseconds;
        EXPECT_EQ(journal.add(entry), c.outcome) << c.milliseconds;
    }
    // Refused entries must leave no row behind, so the count equals the two added outcomes.
    EXPECT_EQ(journal.entryCount(), 2);
}

// Writes two entries with values that are easy to lose: quotes and an apostrophe in the pattern, a
// duration that is not whole minutes, the fills source, the timer flag, a sparse mask, a negative
// mean offset and a best clean tempo. It then reads them back through a second journal.
TEST_F(PracticeJournalTest, AnEntryReadsBackAsItWasWritten) {
    JournalEntry fills = entryAt(someMorning, 3, QStringLiteral("Funk-It's \"Tight\", Really"));
    fills.source = JournalEntry::Source::fills;
    fills.durationMilliseconds = 184'321;
    fills.timerRanToEnd = true;
    // 0b101001 sets bits 0, 3 and 5, a mask with gaps between its bits.
    fills.mutedChannels = 0b101001;
    JournalEntry scored = entryAt(someMorning.addDays(1), 20);
    scored.score = JournalScore{320, 300, 20, 7, -3.25, 12.5};
    scored.bestCleanTempo = 96;
    {
        PracticeJournal journal(path);
        ASSERT_EQ(journal.add(fills), PracticeJournal::AddOutcome::added);
        ASSERT_EQ(journal.add(scored), PracticeJournal::AddOutcome::added);
        // add fills in the id on the entry it is given, and the later insert gets the larger one.
        EXPECT_GT(scored.id, fills.id);
    }
    // A separate instance opened after the writer closed, so the values come from the file and not
    // from anything the writer kept.
    PracticeJournal reopened(path);
    EXPECT_EQ(reopened.entries(), (QList<JournalEntry>{fills, scored}));
}

// Six sessions over four patterns. Rock-B totals 11 minutes in 2 sessions, Funk-C 30 in 2, and
// Rock-A and Jazz-D 30 in 1 each. Because three patterns tie at 30 minutes, the index-by-index
// comparison also pins down how the journal's totals and topPatterns order the tie.
TEST_F(PracticeJournalTest, PatternTotalsAgreeWithTheEntries) {
    PracticeJournal journal(path);
    const struct {
        const char* pattern;
        qint64 minutes;
    } sessions[] = {{"Rock-B", 10}, {"Rock-A", 30}, {"Funk-C", 25},
                    {"Funk-C", 5},  {"Jazz-D", 30}, {"Rock-B", 1}};
    for (const auto& session : sessions) {
        JournalEntry entry = entryAt(someMorning, session.minutes, QString::fromLatin1(session.pattern));
        ASSERT_EQ(journal.add(entry), PracticeJournal::AddOutcome::added);
    }
    const QList<PatternTime> totals = journal.patternTotals();
    // With -1, topPatterns returns all four patterns here, which the size check below confirms.
    const QList<PatternTime> expected = topPatterns(journal.entries(), -1);
    ASSERT_EQ(totals.size(), 4);
    ASSERT_EQ(totals.size(), expected.size());
    for (qsizetype index = 0; index < totals.size(); ++index) {
        EXPECT_EQ(totals.at(index).patternIdentifier, expected.at(index).patternIdentifier);
        EXPECT_EQ(totals.at(index).milliseconds, expected.at(index).milliseconds);
        EXPECT_EQ(totals.at(index).sessions, expected.at(index).sessions);
    }
}

TEST_F(PracticeJournalTest, DeletingEmptiesTheJournalAndKeepsItUsable) {
    PracticeJournal journal(path);
    for (int day = 0; day < 3; ++day) {
        JournalEntry entry = entryAt(someMorning.addDays(day), 5);
        // The add results are not checked; only the deletion and what follows are under test.
        journal.add(entry);
    }
    // After deletion the file keeps its layout: the count reads zero and a new entry can still be
    // added.
    ASSERT_TRUE(journal.deleteAllEntries());
    EXPECT_EQ(journal.entryCount(), 0);
    JournalEntry again = entryAt(someMorning, 5);
    EXPECT_EQ(journal.add(again), PracticeJournal::AddOutcome::added);
}

// Files the journal must neither use nor touch.
TEST_F(PracticeJournalTest, AFileThatIsNoJournalOfOursIsNeverWritten) {
    // Each case builds a file in its own folder and names words the refusal reason must contain.
    // The journal must then refuse every operation and leave both the file's bytes and the folder
    // listing as they were.
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"garbage",
         [](const QString& file) {
             QFile out(file);
             out.open(QIODevice::WriteOnly);
             // Filler bytes followed by text, with no SQLite header, so the file cannot be opened
             // as a database at all.
             out.write(QByteArray(8192, '\x5a') + "not a database at all");
         },
         "cannot be read"},
        {"newer version",
         [](const QString& file) {
             withConnection(file, [](QSqlDatabase& database) {
                 QSqlQuery query(database);
                 // A sessions table whose user_version is above schemaVersion is refused as newer
                 // and not migrated.
                 query.exec(QStringLiteral("CREATE TABLE sessions (id INTEGER PRIMARY KEY, hologram BLOB)"));
                 query.exec(QStringLiteral("PRAGMA user_version = 7"));
             });
         },
         "newer version"},
        {"another program's database",
         [](const QString& file) {
             withConnection(file, [](QSqlDatabase& database) {
                 // A database with an unrelated table and the default user_version 0 must not be
                 // mistaken for an empty file to lay out.
                 QSqlQuery(database).exec(QStringLiteral("CREATE TABLE invoices (id INTEGER PRIMARY KEY)"));
             });
         },
         "something else"},
        // A version no Quintavo ever wrote (it indexed the migration steps
        // with -1 and crashed the program at the end of every session).
        {"negative version",
         [](const QString& file) {
             withConnection(file, [](QSqlDatabase& database) {
                 QSqlQuery query(database);
                 query.exec(QStringLiteral("CREATE TABLE sessions (id INTEGER PRIMARY KEY)"));
                 query.exec(QStringLiteral("PRAGMA user_version = -1"));
             });
         },
         "something else"},
        {"another program's sessions at version 2",
         [](const QString& file) {
             withConnection(file, [](QSqlDatabase& database) {
                 QSqlQuery query(database);
                 // The version number matches a journal version but the columns do not, so the
                 // version alone must not make the file acceptable.
                 query.exec(QStringLiteral("CREATE TABLE sessions (id INTEGER PRIMARY KEY, cookie TEXT)"));
                 query.exec(QStringLiteral("PRAGMA user_version = 2"));
             });
         },
         "something else"},
        {"our layout under another application's id",
         [](const QString& file) {
             withConnection(file, [](QSqlDatabase& database) {
                 QSqlQuery query(database);
                 // Applying every migration step gives the journal's exact layout, so only the
                 // foreign application id below can cause the refusal.
                 for (const QStringList& step : journalMigrationSteps())
                     for (const QString& statement : step)
                         query.exec(statement);
                 query.exec(QStringLiteral("PRAGMA user_version = 2"));
                 query.exec(QStringLiteral("PRAGMA application_id = 1234"));
             });
         },
         "something else"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps the listing check to that case's file; a -wal or -shm file
        // created by opening would show up in it.
        QTemporaryDir own;
        const QString file = own.filePath(QStringLiteral("journal.sqlite"));
        c.make(file);
        // Taken before the journal opens and compared after it is destroyed, so its close is
        // covered as well.
        const QByteArray before = fileBytes(file);
        const QStringList filesBefore = QDir(own.path()).entryList(QDir::Files);
        {
            PracticeJournal journal(file);
            EXPECT_FALSE(journal.isAvailable());
            EXPECT_TRUE(journal.unavailableReason().contains(QString::fromLatin1(c.reason)))
                << qPrintable(journal.unavailableReason());
            JournalEntry entry = entryAt(someMorning, 30);
            EXPECT_EQ(journal.add(entry), PracticeJournal::AddOutcome::unavailable);
            EXPECT_FALSE(journal.deleteAllEntries());
            // On a refused file, reading gives an empty list rather than failing.
            EXPECT_TRUE(journal.entries().isEmpty());
        }
        EXPECT_EQ(fileBytes(file), before);
        EXPECT_EQ(QDir(own.path()).entryList(QDir::Files), filesBefore);
    }
}

// A FIFO would block the first read for ever (the window froze at the end of
// a session), a folder is no journal either.
TEST_F(PracticeJournalTest, WhatIsNotARegularFileIsRefusedWithTheReason) {
    const QString fifo = folder.filePath(QStringLiteral("fifo.sqlite"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString directory = folder.filePath(QStringLiteral("folder.sqlite"));
    ASSERT_TRUE(QDir().mkpath(directory));
    // Both kinds of path, opened both writable and read-only, must give exactly the same reason
    // text.
    for (const QString& file : {fifo, directory}) {
        for (const bool readOnly : {false, true}) {
            PracticeJournal journal(file, {.readOnly = readOnly});
            EXPECT_FALSE(journal.isAvailable());
            EXPECT_EQ(journal.unavailableReason(), QStringLiteral("it is not a regular file"));
        }
    }
    // A link to a journal is a journal.
    { PracticeJournal(path).entryCount(); }
    const QString link = folder.filePath(QStringLiteral("link.sqlite"));
    // On this POSIX platform QFile::link makes a symbolic link; the file-type check must follow it
    // to the regular file and not refuse the link itself.
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_TRUE(PracticeJournal(link).isAvailable());
}

// Opened for a report, nothing is written: no migration, no WAL switch, no
// layout in an empty file, no entry.
TEST_F(PracticeJournalTest, OpenedReadOnlyNothingIsWritten) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A first-layout file that a writable open would migrate; read-only, it must be read exactly
    // as it is.
    makeVersionOneJournal(path);
    const QString empty = folder.filePath(QStringLiteral("empty.sqlite"));
    // Opening for writing creates a zero-byte file, which SQLite treats as a database with no
    // tables.
    QFile(empty).open(QIODevice::WriteOnly);
    for (const QString& file : {path, empty}) {
        SCOPED_TRACE(qPrintable(file));
        const QByteArray before = fileBytes(file);
        const QStringList filesBefore = QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files);
        {
            PracticeJournal journal(file, {.readOnly = true});
            ASSERT_TRUE(journal.isAvailable()) << qPrintable(journal.unavailableReason());
            const QList<JournalEntry> entries = journal.entries();
            // One row from the old file and none from the empty one, where the missing table must
            // read as no entries.
            EXPECT_EQ(entries.size(), file == path ? 1 : 0);
            EXPECT_EQ(journal.entryCount(), entries.size());
            // With at most one entry per file, there is one pattern total per entry.
            EXPECT_EQ(journal.patternTotals().size(), entries.size());
            JournalEntry entry = entryAt(someMorning, 20);
            EXPECT_EQ(journal.add(entry), PracticeJournal::AddOutcome::unavailable);
            EXPECT_FALSE(journal.deleteAllEntries());
        }
        EXPECT_EQ(fileBytes(file), before);
        EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), filesBefore);
    }
    // A missing file opened read-only is refused and not created, whereas a writable open creates
    // it, as the first test shows.
    PracticeJournal missing(folder.filePath(QStringLiteral("none.sqlite")), {.readOnly = true});
    EXPECT_FALSE(missing.isAvailable());
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("none.sqlite"))));
}

TEST_F(PracticeJournalTest, ALockedJournalSkipsTheEntryWithItsReasonAndRecovers) {
    // A short busy timeout makes the blocked add give up quickly instead of stalling the test.
    PracticeJournal journal(path, PracticeJournal::Options{.busyTimeoutMilliseconds = 30});
    ASSERT_TRUE(journal.isAvailable());
    // A second instance in the middle of its own write holds the lock.
    const QString name = QStringLiteral("second-instance");
    {
        // A raw connection under its own name, so it does not clash with the one withConnection
        // registers.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        // BEGIN IMMEDIATE takes the write lock at once and holds it until ROLLBACK, so the
        // journal's write meets a busy database.
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));

        JournalEntry entry = entryAt(someMorning, 15, QStringLiteral("Rock-Locked Out"));
        // The entry is not kept for later: the outcome is busy, and lastWriteProblem carries the
        // reason.
        EXPECT_EQ(journal.add(entry), PracticeJournal::AddOutcome::busy);
        EXPECT_EQ(journal.lastWriteProblem(), QStringLiteral("another Quintavo is writing to it"));

        // Opening meanwhile (a third instance starting) still works.
        {
            // Opening a file that already has the current layout must not need the write lock the
            // other connection holds.
            PracticeJournal starting(path, PracticeJournal::Options{.busyTimeoutMilliseconds = 30});
            EXPECT_TRUE(starting.isAvailable()) << qPrintable(starting.unavailableReason());
        }

        // The lock is released and the connection closed inside the block, so the QSqlDatabase
        // object is gone before removeDatabase runs.
        ASSERT_TRUE(hold.exec(QStringLiteral("ROLLBACK")));
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    JournalEntry next = entryAt(someMorning, 15);
    // Once the lock is gone the same journal writes again; the busy entry was dropped, so the
    // count is one.
    EXPECT_EQ(journal.add(next), PracticeJournal::AddOutcome::added);
    EXPECT_EQ(journal.entryCount(), 1);
}

} // namespace
} // namespace quintavo
