#pragma once

#include "StoreProblems.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class QTemporaryDir;

namespace quintavo {

// The per-user key-value store: a QSettings file in a JSON format (so that
// Booleans, integers and string lists keep their types across launches) plus
// an in-memory table of registered defaults. Defaults are never written to
// disk and never hide a stored value. Every write is synced at once so that a
// fatal stop cannot lose it, and announced through valueChanged(key).
//
// Problems go to StoreProblems: a file that cannot be parsed is moved aside
// (never overwritten) and the store starts empty; a write that fails (a
// read-only file, a full disk) is reported, and its values stay in effect and
// are written with the next write that succeeds.
class KeyValueStore : public QObject {
    Q_OBJECT

public:
    explicit KeyValueStore(const QString& filePath, QObject* parent = nullptr);
    // Reports its problems to `problems` instead of StoreProblems::shared().
    KeyValueStore(const QString& filePath, StoreProblems& problems, QObject* parent = nullptr);
    ~KeyValueStore() override;

    // Where the store of the user running the program is kept:
    // $QUINTAVO_SETTINGS_FILE when set, else Quintavo/Quintavo.json in the
    // user's configuration folder. The program opens it once and hands it on.
    static QString standardFilePath();

    QString filePath() const;

    void registerDefault(const QString& key, const QVariant& value);

    // The stored value, else the registered default, else an invalid variant.
    QVariant object(const QString& key) const;
    bool contains(const QString& key) const;

    // Typed reads. A value of another type reads as false / 0 / nothing;
    // numbers and number-like text convert the way a hand-edited file expects.
    bool boolValue(const QString& key) const;
    qint64 integerValue(const QString& key) const;
    std::optional<QStringList> stringList(const QString& key) const;

    void setValue(const QString& key, const QVariant& value);
    void setBool(const QString& key, bool value) { setValue(key, value); }
    void setInteger(const QString& key, qint64 value) { setValue(key, value); }
    void setStringList(const QString& key, const QStringList& value) { setValue(key, value); }
    void remove(const QString& key);

    // Keys with a value on disk, in no particular order.
    QStringList storedKeys() const;
    // Registered defaults overlaid with the stored values.
    QVariantMap dictionaryRepresentation() const;

signals:
    void valueChanged(const QString& key);

private:
    void write();

    StoreProblems& problems;
    std::unique_ptr<QTemporaryDir> scratch; // holds the settings when the file cannot be used
    std::unique_ptr<QSettings> settings;
    QVariantMap defaults;
};

} // namespace quintavo
