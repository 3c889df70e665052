#pragma once

#include "JournalEntry.h"
#include "JournalStatistics.h"

#include <QList>
#include <QString>
#include <optional>

class QSqlDatabase;

namespace quintavo {

// The practice journal: one SQLite file (Qt SQL's SQLite driver) holding a
// row per kept session. The file carries its layout's version in
// `PRAGMA user_version` and is brought up to date on opening, one migration
// step at a time. It runs in WAL mode with full synchronisation, and each
// entry is written in a transaction of its own, so a crash or a full disk
// costs at most the session being written and never an earlier one.
//
// Files of ours carry our `PRAGMA application_id`; files written before it
// was set are recognised by their exact layout. A file that is not a journal
// of ours (another program's database, a version we never wrote, something
// that is not a regular file at all), cannot be read, or was written by a
// newer version of the program leaves the journal unavailable: it is never
// written to, let alone replaced, and every call answers as an empty journal.
// A file locked by another process (a second instance writing) is waited for
// briefly; past that, add() says so and the caller keeps the entry.
// Opened read-only, nothing is ever written, made or migrated: an older
// layout is read as it is.
//
// One object is one connection; use it from the thread that made it.
class PracticeJournal {
public:
    // The layout this program writes. Version 1 had no score summary and no
    // record of which player a session came from.
    static constexpr int schemaVersion = 3;
    // `PRAGMA application_id` of every journal this program makes ("QTJN").
    static constexpr qint32 applicationId = 0x51544A4E;
    // Shorter playbacks are tries, not practice: they are not kept.
    static constexpr qint64 minimumDurationMilliseconds = 10'000;

    struct Options {
        // How long a write waits for another process's lock.
        int busyTimeoutMilliseconds = 400;
        // Only reads (a report): never makes, migrates or writes the file.
        bool readOnly = false;
    };

    enum class AddOutcome { added, tooShort, busy, failed, unavailable };

    explicit PracticeJournal(const QString& path, Options options);
    explicit PracticeJournal(const QString& path) : PracticeJournal(path, Options{}) {}
    ~PracticeJournal();
    PracticeJournal(const PracticeJournal&) = delete;
    PracticeJournal& operator=(const PracticeJournal&) = delete;

    QString path() const { return filePath; }
    bool isAvailable() const { return available; }
    // Why the journal is unavailable, in words for the user.
    QString unavailableReason() const { return reason; }

    // Keeps the entry (and sets its id) when it lasted long enough.
    AddOutcome add(JournalEntry& entry);
    // Why the last add() did not keep its entry (busy or failed), in words
    // for the user; empty after one that did.
    QString lastWriteProblem() const { return writeProblem; }

    // Entries oldest first: all, those that end after `since`, or one pattern's.
    QList<JournalEntry> entries() const;
    QList<JournalEntry> entriesEndingAfter(const QDateTime& since) const;
    QList<JournalEntry> entriesForPattern(const QString& patternIdentifier) const;
    qint64 entryCount() const;
    // Time and sessions per pattern, most time first (ties by identifier),
    // summed by SQLite without reading the entries.
    QList<PatternTime> patternTotals() const;

    // Forgets every entry; the file stays, empty.
    bool deleteAllEntries();

private:
    void open(const Options& options);
    bool fileIsOurs(int* version, qint32* identifier);
    bool migrate(QSqlDatabase& database);
    AddOutcome writeFailed(AddOutcome outcome, const QString& why);
    void becomeUnavailable(const QString& why);
    QList<JournalEntry> select(const QString& condition, const QList<QVariant>& values) const;

    QString filePath;
    QString connectionName;
    bool available = false;
    QString reason;
    QString writeProblem;
    int fileVersion = schemaVersion; // what is read; older only when read-only
    bool onlyReading = false;
};

// The journal file the program and the command line use:
// `practice-journal.sqlite` in the program's data folder (its
// QStandardPaths::AppDataLocation, ~/.local/share/Quintavo/Quintavo), or the
// file named by QUINTAVO_JOURNAL_FILE.
QString standardJournalPath();

} // namespace quintavo
