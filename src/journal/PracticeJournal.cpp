/*
 * Keeps the practice journal in one SQLite file through Qt SQL, with one named connection per
 * object. The constructor calls open, which checks that the file is a regular file and inspects it
 * over a read-only connection with fileIsOurs. It then either stays read-only or reopens the file
 * for writing, switches to WAL with FULL sync, and brings the layout up to date in migrate. Every
 * failure goes through becomeUnavailable, which records the reason, closes the connection and
 * leaves available false, so the readers return empty results. add writes one row per transaction,
 * while select, entryCount and patternTotals read the columns that fileVersion has.
 */
#include "PracticeJournal.h"

#include "JournalSchema.h"
#include "platform/Console.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

namespace quintavo {

namespace {

const QString driverName = QStringLiteral("QSQLITE");
// The columns entryFromRow reads, from a file of the given version: a
// version 1 file, read as it is, has neither player nor score, one of
// version 2 no best clean tempo.
QString columnsFor(int version) {
    // The literal 'lesson' fills the source position and NULLs fill positions 11 to 17, so every
    // version yields the same 18 columns that entryFromRow reads by index; the NULL at 11 leaves
    // the entry without a score.
    if (version == 1)
        return QStringLiteral("id, pattern, 'lesson', started_at_ms, duration_ms, tempo_start, tempo_stop,"
                              " tempo_highest, count_in, muted_channels, timer_completed, NULL, NULL, NULL, NULL,"
                              " NULL, NULL, NULL");
    // Every version other than 1 shares this list, and only position 17 differs: version 2 gets
    // NULL, any other gets best_clean_tempo, so version 3 ends "…, score_mean_absolute_offset_ms,
    // best_clean_tempo".
    return QStringLiteral(
               "id, pattern, source, started_at_ms, duration_ms, tempo_start, tempo_stop, tempo_highest, count_in,"
               " muted_channels, timer_completed, score_expected, score_hit, score_missed, score_extra,"
               " score_mean_offset_ms, score_mean_absolute_offset_ms, %1")
        .arg(version == 2 ? QStringLiteral("NULL") : QStringLiteral("best_clean_tempo"));
}

// The shared start of each "not a journal of ours" reason; fileIsOurs and migrate append the
// version and id they found.
QString notOurs() {
    return QStringLiteral("the file is a database of something else");
}

// The sessions table as `PRAGMA table_info` describes it, one line per column.
QStringList sessionsLayout(QSqlDatabase& database) {
    QStringList layout;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA table_info(sessions)")))
        return layout;
    while (query.next()) {
        QStringList column;
        for (int field = 1; field <= 5; ++field)
            column << query.value(field).toString();
        layout << column.join(QLatin1Char('|'));
    }
    return layout;
}

// The layout our own steps give a file of `version`: journals written before
// the application id was set are recognised by it.
QStringList ourLayoutAt(int version) {
    static QAtomicInt counter;
    // The atomic counter gives each scratch connection its own name, so two calls at once never
    // share one.
    const QString name = QStringLiteral("quintavo-journal-layout-%1").arg(counter.fetchAndAddRelaxed(1));
    QStringList layout;
    {
        QSqlDatabase scratch = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        scratch.setDatabaseName(QStringLiteral(":memory:"));
        if (scratch.open()) {
            QSqlQuery query(scratch);
            // Step n of journalMigrationSteps takes a file from version n to n+1, so version 2
            // applies steps 0 and 1 to the empty in-memory database.
            for (int step = 0; step < version; ++step)
                for (const QString& statement : journalMigrationSteps().at(step))
                    query.exec(statement);
            layout = sessionsLayout(scratch);
            scratch.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return layout;
}

// SQLite's result codes for a lock held by another connection.
bool isBusy(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    // nativeErrorCode is text: "5" is SQLITE_BUSY and "6" is SQLITE_LOCKED.
    return code == QLatin1String("5") || code == QLatin1String("6");
}

QString describe(const QSqlError& error) {
    // Prefers the driver's own message; text() is the fallback when the driver gave none.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.trimmed();
}

QString nextConnectionName() {
    static QAtomicInt counter;
    // Qt keys connections by name, so each PracticeJournal needs a name of its own; the counter is
    // atomic so objects made on different threads still differ.
    return QStringLiteral("quintavo-journal-%1").arg(counter.fetchAndAddRelaxed(1));
}

QVariant optionalInteger(const std::optional<JournalScore>& score, qint64 JournalScore::*field) {
    // With no score, the result is a null QVariant of type LongLong, so the column gets SQL NULL;
    // entryFromRow reads a NULL at 11 as "no score". The member pointer picks the field.
    return score ? QVariant(score.value().*field) : QVariant(QMetaType(QMetaType::LongLong));
}

QVariant optionalReal(const std::optional<JournalScore>& score, double JournalScore::*field) {
    return score ? QVariant(score.value().*field) : QVariant(QMetaType(QMetaType::Double));
}

// Indices follow the column order of columnsFor. A source name sourceFromName does not know falls
// back to lesson, and any nonzero count_in or timer_completed reads as true.
JournalEntry entryFromRow(const QSqlQuery& row) {
    JournalEntry entry;
    entry.id = row.value(0).toLongLong();
    entry.patternIdentifier = row.value(1).toString();
    entry.source = sourceFromName(row.value(2).toString()).value_or(JournalEntry::Source::lesson);
    entry.startedAt = QDateTime::fromMSecsSinceEpoch(row.value(3).toLongLong(), Qt::UTC);
    entry.durationMilliseconds = row.value(4).toLongLong();
    entry.tempoAtStart = row.value(5).toLongLong();
    entry.tempoAtStop = row.value(6).toLongLong();
    entry.highestTempo = row.value(7).toLongLong();
    entry.countIn = row.value(8).toLongLong() != 0;
    // add stores the mask as a 64-bit integer, so all 32 bits come back through this cast.
    entry.mutedChannels = static_cast<quint32>(row.value(9).toLongLong());
    entry.timerRanToEnd = row.value(10).toLongLong() != 0;
    if (!row.value(11).isNull()) {
        JournalScore score;
        score.expected = row.value(11).toLongLong();
        score.hit = row.value(12).toLongLong();
        score.missed = row.value(13).toLongLong();
        score.extra = row.value(14).toLongLong();
        score.meanOffsetMilliseconds = row.value(15).toDouble();
        score.meanAbsoluteOffsetMilliseconds = row.value(16).toDouble();
        entry.score = score;
    }
    if (!row.value(17).isNull())
        entry.bestCleanTempo = row.value(17).toLongLong();
    return entry;
}

} // namespace

PracticeJournal::PracticeJournal(const QString& path, Options options)
    : filePath(path), connectionName(nextConnectionName()) {
    open(options);
}

PracticeJournal::~PracticeJournal() {
    {
        // Passing false only looks the connection up and never opens it; it is invalid when open
        // stopped before addDatabase, for example with the driver missing.
        QSqlDatabase database = QSqlDatabase::database(connectionName, false);
        if (database.isValid())
            database.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void PracticeJournal::becomeUnavailable(const QString& why) {
    // The connection is closed, but readers test available first and answer as an empty journal,
    // and add reports this reason.
    available = false;
    reason = why;
    {
        QSqlDatabase database = QSqlDatabase::database(connectionName, false);
        if (database.isValid())
            database.close();
    }
    consoleLine(QStringLiteral("❌ Practice journal unavailable (%1): %2").arg(filePath, why));
}

void PracticeJournal::open(const Options& options) {
    // Checked before addDatabase, so a missing driver never registers a connection.
    if (!QSqlDatabase::isDriverAvailable(driverName)) {
        becomeUnavailable(QStringLiteral("Qt's SQLite driver is not installed"));
        return;
    }
    QSqlDatabase database = QSqlDatabase::addDatabase(driverName, connectionName);
    database.setDatabaseName(filePath);
    // The busy timeout goes into both the read-only and the writing connect options below.
    const QString busyTimeout =
        QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMilliseconds);

    const QFileInfo file(filePath);
    if (file.exists()) {
        // A FIFO would block the first read for ever, and a device is no
        // journal; a link to a regular file is fine.
        if (!file.isFile()) {
            becomeUnavailable(QStringLiteral("it is not a regular file"));
            return;
        }
        // Look before writing anything: only a journal of ours (or an empty
        // file) is ever opened for writing.
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;") + busyTimeout);
        int version = 0;
        qint32 identifier = 0;
        if (!fileIsOurs(&version, &identifier))
            return;
        if (options.readOnly) {
            // Read-only keeps this connection open and records the file's own version, so select
            // uses the matching columns; for version 0 (an empty file) the readers return nothing.
            onlyReading = true;
            fileVersion = version;
            available = true;
            return;
        }
        // Closed so that the open at 214 applies the new options, which no longer include
        // QSQLITE_OPEN_READONLY.
        database.close();
    } else if (options.readOnly) {
        // Read-only never creates a file, so a missing one leaves nothing to read.
        becomeUnavailable(QStringLiteral("the file does not exist"));
        return;
    } else if (!QDir().mkpath(file.absolutePath())) {
        becomeUnavailable(QStringLiteral("the folder %1 cannot be made").arg(file.absolutePath()));
        return;
    }

    database.setConnectOptions(busyTimeout);
    if (!database.open()) {
        becomeUnavailable(describe(database.lastError()));
        return;
    }
    QSqlQuery query(database);
    // WAL keeps the last committed state intact whatever happens to a write
    // in progress; FULL makes each commit durable before add() returns.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) ||
        !query.exec(QStringLiteral("PRAGMA synchronous = FULL"))) {
        becomeUnavailable(describe(query.lastError()));
        return;
    }
    // A newly created file reaches migrate at version 0 and gets every step.
    if (!migrate(database))
        return;
    available = true;
}

// Reads user_version and application_id, then the table names, and accepts the file in three ways.
// Version 0 must have no tables at all (a new, empty file). A file with our id must have a
// sessions table. A file with id 0 must match our layout of its version exactly.
bool PracticeJournal::fileIsOurs(int* version, qint32* identifier) {
    QSqlDatabase database = QSqlDatabase::database(connectionName, false);
    if (!database.open()) {
        becomeUnavailable(QStringLiteral("the file cannot be read: %1").arg(describe(database.lastError())));
        return false;
    }
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        becomeUnavailable(QStringLiteral("the file cannot be read: %1").arg(describe(query.lastError())));
        return false;
    }
    *version = query.value(0).toInt();
    // finish ends the active statement before the same query object runs the next one.
    query.finish();
    if (!query.exec(QStringLiteral("PRAGMA application_id")) || !query.next()) {
        becomeUnavailable(QStringLiteral("the file cannot be read: %1").arg(describe(query.lastError())));
        return false;
    }
    *identifier = query.value(0).toInt();
    query.finish();
    // Versions below zero were never written by any Quintavo.
    if (*version < 0 || (*identifier != 0 && *identifier != applicationId)) {
        becomeUnavailable(notOurs() + QStringLiteral(" (journal version %1, application id %2)")
                                          .arg(*version)
                                          .arg(*identifier));
        return false;
    }
    // Checked after ownership, so a foreign file is reported as not ours rather than as newer.
    if (*version > schemaVersion) {
        becomeUnavailable(QStringLiteral("it was written by a newer version of Quintavo (journal version %1, "
                                         "this version reads up to %2)")
                              .arg(*version)
                              .arg(schemaVersion));
        return false;
    }
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        becomeUnavailable(QStringLiteral("the file cannot be read: %1").arg(describe(query.lastError())));
        return false;
    }
    QStringList tables;
    while (query.next())
        tables << query.value(0).toString();
    query.finish();
    bool ours = false;
    if (*version == 0)
        ours = tables.isEmpty();
    else if (*identifier == applicationId)
        ours = tables.contains(QStringLiteral("sessions"));
    else // written before the id was set: exactly our layout of that version
        ours = tables.contains(QStringLiteral("sessions")) && sessionsLayout(database) == ourLayoutAt(*version);
    if (!ours) {
        becomeUnavailable(notOurs());
        return false;
    }
    return true;
}

// Updates the file in one transaction: steps version to schemaVersion−1, then user_version and
// application_id, then COMMIT. A failure rolls back and leaves the file at its old version.
// Example: a version 1 file runs steps 1 and 2 and is stamped 3.
bool PracticeJournal::migrate(QSqlDatabase& database) {
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // An up-to-date file needs no lock, so a second instance writing at this
    // moment cannot keep the journal from opening.
    if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next() &&
        query.value(0).toInt() == schemaVersion && query.exec(QStringLiteral("PRAGMA application_id")) &&
        query.next() && query.value(0).toInt() == applicationId)
        return true;
    query.finish();
    // The version is read again under the write lock: a second instance may
    // have migrated the file since it was looked at.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        becomeUnavailable(describe(query.lastError()));
        return false;
    }
    int version = 0;
    if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next())
        version = query.value(0).toInt();
    query.finish();
    if (version > schemaVersion || version < 0) {
        query.exec(QStringLiteral("ROLLBACK"));
        becomeUnavailable(version < 0 ? notOurs() + QStringLiteral(" (journal version %1)").arg(version)
                                      : QStringLiteral("it was written by a newer version of Quintavo "
                                                       "(journal version %1)")
                                            .arg(version));
        return false;
    }
    const QList<QStringList>& steps = journalMigrationSteps();
    for (int step = version; step < schemaVersion; ++step) {
        for (const QString& statement : steps.at(step)) {
            if (!query.exec(statement)) {
                const QString why = describe(query.lastError());
                query.exec(QStringLiteral("ROLLBACK"));
                becomeUnavailable(
                    QStringLiteral("updating the journal to version %1 failed: %2").arg(step + 1).arg(why));
                return false;
            }
        }
    }
    // Both are our own constants; PRAGMA takes no bound parameters.
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion)) ||
        !query.exec(QStringLiteral("PRAGMA application_id = %1").arg(applicationId)) ||
        !query.exec(QStringLiteral("COMMIT"))) {
        const QString why = describe(query.lastError());
        // Ends the transaction that is still open; its own result is not checked.
        query.exec(QStringLiteral("ROLLBACK"));
        becomeUnavailable(why);
        return false;
    }
    return true;
}

PracticeJournal::AddOutcome PracticeJournal::writeFailed(AddOutcome outcome, const QString& why) {
    // Records the reason for lastWriteProblem and passes the outcome through unchanged.
    writeProblem = why;
    return outcome;
}

PracticeJournal::AddOutcome PracticeJournal::add(JournalEntry& entry) {
    // Cleared first, so after added or tooShort the problem text is empty.
    writeProblem.clear();
    if (!available || onlyReading)
        return writeFailed(AddOutcome::unavailable, available ? QStringLiteral("it was opened for reading only") : reason);
    // Returns before any lock is taken and records no problem. Example: 9 999 ms is not kept,
    // while 10 000 ms is.
    if (entry.durationMilliseconds < minimumDurationMilliseconds)
        return AddOutcome::tooShort;
    QSqlDatabase database = QSqlDatabase::database(connectionName, false);
    QSqlQuery query(database);
    // IMMEDIATE takes the write lock at once, waiting up to the busy timeout
    // for another process to let go of it.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        // A busy lock gets its own outcome so the caller can keep the entry and try again.
        if (isBusy(query.lastError()))
            return writeFailed(AddOutcome::busy, QStringLiteral("another Quintavo is writing to it"));
        return writeFailed(AddOutcome::failed, describe(query.lastError()));
    }
    query.prepare(QStringLiteral(
        "INSERT INTO sessions (pattern, source, started_at_ms, duration_ms, tempo_start, tempo_stop,"
        " tempo_highest, count_in, muted_channels, timer_completed, score_expected, score_hit, score_missed,"
        " score_extra, score_mean_offset_ms, score_mean_absolute_offset_ms, best_clean_tempo)"
        " VALUES (:pattern, :source, :started, :duration, :tempoStart, :tempoStop, :tempoHighest, :countIn,"
        " :muted, :timer, :expected, :hit, :missed, :extra, :meanOffset, :meanAbsoluteOffset, :bestClean)"));
    query.bindValue(QStringLiteral(":pattern"), entry.patternIdentifier);
    query.bindValue(QStringLiteral(":source"), sourceName(entry.source));
    query.bindValue(QStringLiteral(":started"), entry.startedAt.toMSecsSinceEpoch());
    query.bindValue(QStringLiteral(":duration"), entry.durationMilliseconds);
    query.bindValue(QStringLiteral(":tempoStart"), entry.tempoAtStart);
    query.bindValue(QStringLiteral(":tempoStop"), entry.tempoAtStop);
    query.bindValue(QStringLiteral(":tempoHighest"), entry.highestTempo);
    query.bindValue(QStringLiteral(":countIn"), entry.countIn ? 1 : 0);
    // Widened to qint64 so the unsigned 32-bit mask binds as a non-negative integer.
    query.bindValue(QStringLiteral(":muted"), static_cast<qint64>(entry.mutedChannels));
    query.bindValue(QStringLiteral(":timer"), entry.timerRanToEnd ? 1 : 0);
    query.bindValue(QStringLiteral(":expected"), optionalInteger(entry.score, &JournalScore::expected));
    query.bindValue(QStringLiteral(":hit"), optionalInteger(entry.score, &JournalScore::hit));
    query.bindValue(QStringLiteral(":missed"), optionalInteger(entry.score, &JournalScore::missed));
    query.bindValue(QStringLiteral(":extra"), optionalInteger(entry.score, &JournalScore::extra));
    query.bindValue(QStringLiteral(":meanOffset"),
                    optionalReal(entry.score, &JournalScore::meanOffsetMilliseconds));
    query.bindValue(QStringLiteral(":meanAbsoluteOffset"),
                    optionalReal(entry.score, &JournalScore::meanAbsoluteOffsetMilliseconds));
    // A missing best clean tempo binds as a typed null and is stored as SQL NULL.
    query.bindValue(QStringLiteral(":bestClean"), entry.bestCleanTempo ? QVariant(*entry.bestCleanTempo)
                                                                       : QVariant(QMetaType(QMetaType::LongLong)));
    if (!query.exec()) {
        const QString why = describe(query.lastError());
        // A fresh query runs the ROLLBACK, because `query` still holds the prepared insert.
        QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
        return writeFailed(AddOutcome::failed, why);
    }
    // The id is read before COMMIT but assigned only after the commit succeeds, so a failed add
    // leaves entry.id as it was.
    const qint64 id = query.lastInsertId().toLongLong();
    QSqlQuery commit(database);
    if (!commit.exec(QStringLiteral("COMMIT"))) {
        const QString why = describe(commit.lastError());
        QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
        return writeFailed(AddOutcome::failed, why);
    }
    entry.id = id;
    return AddOutcome::added;
}

// `condition` is pasted into the SQL as text, and `values` bind in order to its '?' placeholders.
// Sorting by id after the start time keeps sessions with the same start in insertion order.
// fileVersion 0 means an empty file opened read-only, which has no sessions table.
QList<JournalEntry> PracticeJournal::select(const QString& condition, const QList<QVariant>& values) const {
    QList<JournalEntry> found;
    if (!available || fileVersion == 0)
        return found;
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT %1 FROM sessions %2 ORDER BY started_at_ms, id").arg(columnsFor(fileVersion), condition));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        consoleLine(
            QStringLiteral("❌ Practice journal could not be read: %1").arg(describe(query.lastError())));
        return found;
    }
    while (query.next())
        found.append(entryFromRow(query));
    return found;
}

QList<JournalEntry> PracticeJournal::entries() const {
    return select(QString(), {});
}

QList<JournalEntry> PracticeJournal::entriesEndingAfter(const QDateTime& since) const {
    // A session counts if it overlaps `since`: one started at 09:55 and lasting 10 min is included
    // for since 10:00.
    return select(QStringLiteral("WHERE started_at_ms + duration_ms > ?"), {since.toMSecsSinceEpoch()});
}

QList<JournalEntry> PracticeJournal::entriesForPattern(const QString& patternIdentifier) const {
    return select(QStringLiteral("WHERE pattern = ?"), {patternIdentifier});
}

qint64 PracticeJournal::entryCount() const {
    if (!available || fileVersion == 0)
        return 0;
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    // Both an empty journal and a failed query give 0.
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sessions")) || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

QList<PatternTime> PracticeJournal::patternTotals() const {
    QList<PatternTime> totals;
    if (!available || fileVersion == 0)
        return totals;
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.setForwardOnly(true);
    // Equal totals are ordered by pattern identifier as text.
    if (!query.exec(QStringLiteral("SELECT pattern, sum(duration_ms) AS total, count(*) FROM sessions"
                                   " GROUP BY pattern ORDER BY total DESC, pattern"))) {
        consoleLine(
            QStringLiteral("❌ Practice journal could not be read: %1").arg(describe(query.lastError())));
        return totals;
    }
    while (query.next())
        totals.append({query.value(0).toString(), query.value(1).toLongLong(), query.value(2).toInt()});
    return totals;
}

bool PracticeJournal::deleteAllEntries() {
    // An unavailable or read-only journal returns false without touching the file.
    if (!available || onlyReading)
        return false;
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    if (!query.exec(QStringLiteral("DELETE FROM sessions"))) {
        consoleLine(
            QStringLiteral("❌ Practice journal could not be emptied: %1").arg(describe(query.lastError())));
        return false;
    }
    // The deleted rows leave no trace behind: their pages are given back
    // and the log that still held them is emptied.
    query.exec(QStringLiteral("VACUUM"));
    query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return true;
}

QString standardJournalPath() {
    const QString overridePath = qEnvironmentVariable("QUINTAVO_JOURNAL_FILE");
    // An empty variable counts as unset.
    if (!overridePath.isEmpty())
        return overridePath;
    // The program's AppDataLocation (organisation and application are both
    // "Quintavo"), spelt out so that the command line, which names itself
    // differently, finds the same file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Quintavo/Quintavo/practice-journal.sqlite");
}

} // namespace quintavo
