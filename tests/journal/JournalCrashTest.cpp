#include "JournalTestSupport.h"
#include "journal/PracticeJournal.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// Starts the writer, lets it commit at least `atLeast` entries and kills it
// (SIGKILL) while it keeps writing; returns the ids it reported committed.
QList<qint64> killWriterAfter(const QString& path, int atLeast) {
    QProcess writer;
    writer.start(QStringLiteral(QUINTAVO_JOURNAL_WRITER), {path});
    EXPECT_TRUE(writer.waitForStarted(30'000));
    QList<qint64> kept;
    QByteArray pending;
    while (kept.size() < atLeast) {
        // A hang guard only: the writer commits many entries a second.
        if (!writer.waitForReadyRead(60'000))
            break;
        pending += writer.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("kept "))
                kept.append(line.mid(5).toLongLong());
        }
    }
    writer.kill();
    writer.waitForFinished(30'000);
    EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
    return kept;
}

TEST(JournalCrash, AKilledWriterLeavesEveryEarlierEntryReadable) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("practice-journal.sqlite"));
    QList<qint64> reported;
    // Each round kills a writer in the middle of its loop, and the next one
    // starts on what the last one left.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QList<qint64> kept = killWriterAfter(path, 60);
        ASSERT_GE(kept.size(), 60);
        reported += kept;

        PracticeJournal journal(path);
        ASSERT_TRUE(journal.isAvailable()) << qPrintable(journal.unavailableReason());
        QSet<qint64> present;
        for (const JournalEntry& entry : journal.entries()) {
            present.insert(entry.id);
            EXPECT_TRUE(entry.patternIdentifier.startsWith(QLatin1String("Rock-Session ")));
            EXPECT_GE(entry.durationMilliseconds, 10'000);
        }
        for (qint64 id : std::as_const(reported))
            EXPECT_TRUE(present.contains(id)) << id;
        // The writer may have committed one more than it lived to report.
        EXPECT_LE(present.size(), reported.size() + round + 1);
    }
    withConnection(path, [](QSqlDatabase& database) {
        EXPECT_EQ(scalar(database, QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
    });
}

// A disk that fills up: the writer may not grow any file past 512 KiB, so
// the log (WAL) runs out of room in the middle of some entry's transaction.
TEST(JournalCrash, AFullDiskRefusesTheEntryBeingWrittenAndKeepsEveryEarlierOne) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("practice-journal.sqlite"));
    QProcess writer;
    writer.start(QStringLiteral(QUINTAVO_JOURNAL_WRITER),
                 {path, QStringLiteral("--file-size-limit"), QString::number(512 * 1024)});
    ASSERT_TRUE(writer.waitForStarted(30'000));
    // A hang guard only: the writer stops by itself once a write is refused.
    ASSERT_TRUE(writer.waitForFinished(60'000));
    EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(writer.exitCode(), 3);
    QList<qint64> kept;
    bool refused = false;
    for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
        if (line.startsWith("kept "))
            kept.append(line.mid(5).toLongLong());
        refused |= line == "refused";
    }
    EXPECT_TRUE(refused);
    ASSERT_GE(kept.size(), 10);

    PracticeJournal journal(path);
    ASSERT_TRUE(journal.isAvailable()) << qPrintable(journal.unavailableReason());
    QList<qint64> present;
    for (const JournalEntry& entry : journal.entries())
        present.append(entry.id);
    EXPECT_EQ(present, kept);
    // With room again, writing goes on.
    JournalEntry next = entryAt(QDateTime::currentDateTimeUtc(), 12);
    EXPECT_EQ(journal.add(next), PracticeJournal::AddOutcome::added);
    withConnection(path, [](QSqlDatabase& database) {
        EXPECT_EQ(scalar(database, QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
    });
}

} // namespace
} // namespace quintavo
