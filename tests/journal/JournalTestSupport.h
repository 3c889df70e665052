#pragma once

#include "journal/JournalSchema.h"
#include "journal/PracticeJournal.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>

namespace quintavo {

// An entry long enough to be kept.
inline JournalEntry entryAt(const QDateTime& start, qint64 minutes,
                            const QString& pattern = QStringLiteral("Rock-Basic Rock")) {
    JournalEntry entry;
    entry.patternIdentifier = pattern;
    entry.startedAt = start;
    entry.durationMilliseconds = minutes * 60'000;
    entry.tempoAtStart = 90;
    entry.tempoAtStop = 95;
    entry.highestTempo = 100;
    entry.countIn = true;
    entry.mutedChannels = 1u << 4;
    return entry;
}

// Runs `use` with a connection of the test's own to the file, outside the
// journal under test, and closes it afterwards.
inline void withConnection(const QString& path, const std::function<void(QSqlDatabase&)>& use,
                           const QString& options = {}) {
    const QString name = QStringLiteral("test-inspection");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        database.setConnectOptions(options);
        database.open();
        use(database);
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

inline QVariant scalar(QSqlDatabase& database, const QString& statement) {
    QSqlQuery query(database);
    if (!query.exec(statement) || !query.next())
        return {};
    return query.value(0);
}

// A journal as version 1 of the program left it (no player, no score, no
// application id), holding one session.
inline void makeVersionOneJournal(const QString& path) {
    withConnection(path, [](QSqlDatabase& database) {
        QSqlQuery query(database);
        for (const QString& statement : journalMigrationSteps().at(0))
            query.exec(statement);
        query.exec(QStringLiteral("INSERT INTO sessions (pattern, started_at_ms, duration_ms, tempo_start, "
                                  "tempo_stop, tempo_highest, count_in, muted_channels, timer_completed) "
                                  "VALUES ('Rock-Basic Rock', 1760000000000, 600000, 90, 95, 100, 1, 0, 1)"));
        query.exec(QStringLiteral("PRAGMA user_version = 1"));
    });
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace quintavo
