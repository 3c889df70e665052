#pragma once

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

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace quintavo
