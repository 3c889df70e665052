#include "KeyValueStore.h"

#include "JsonSettingsFormat.h"
#include "StoreProblems.h"

#include <QTemporaryDir>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>

namespace quintavo {

namespace {

bool isWholeNumber(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

std::optional<qint64> integerFromText(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (ok)
        return value;
    return std::nullopt;
}

} // namespace

KeyValueStore::KeyValueStore(const QString& filePath, QObject* parent)
    : KeyValueStore(filePath, StoreProblems::shared(), parent) {}

KeyValueStore::KeyValueStore(const QString& filePath, StoreProblems& problems, QObject* parent)
    : QObject(parent), problems(problems) {
    // Reading a FIFO blocks until something writes to it (there would be no
    // window), and a folder or a device holds no settings: such a name is
    // left alone, and this run's settings live in a private scratch file.
    if (const QFileInfo file(filePath); file.exists() && !file.isFile()) {
        scratch = std::make_unique<QTemporaryDir>();
        settings = std::make_unique<QSettings>(scratch->filePath(QStringLiteral("settings.json")), jsonSettingsFormat());
        problems.report(StoreProblem::Kind::settingsNotAFile, filePath,
                        QStringLiteral("The settings file %1 is not a regular file; the settings of this run are not "
                                       "saved.")
                            .arg(filePath),
                        QCoreApplication::translate("Quintavo",
                                                    "Your settings file %1 is not a regular file, so your settings "
                                                    "are not saved.")
                            .arg(filePath));
        return;
    }
    settings = std::make_unique<QSettings>(filePath, jsonSettingsFormat());
    if (settings->status() == QSettings::FormatError) {
        // QSettings reads a file it cannot parse as empty and overwrites it at
        // the next write, so whatever the user had in it would be lost. Keep a
        // copy beside the store, then start from an empty store; the next
        // write produces a valid file.
        const QString stem = filePath + QStringLiteral(".unreadable-")
                             + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmss"));
        QString keep = stem;
        for (int attempt = 2; QFile::exists(keep); ++attempt)
            keep = stem + QLatin1Char('-') + QString::number(attempt);
        // Moved, not copied and removed: the file is never gone without its copy.
        if (QFile::rename(filePath, keep)) {
            settings = std::make_unique<QSettings>(filePath, jsonSettingsFormat());
            problems.report(
                StoreProblem::Kind::unreadableSettingsSetAside, keep,
                QStringLiteral("The settings file %1 could not be read; it was kept as %2 and the settings "
                               "start afresh.")
                    .arg(filePath, keep),
                QCoreApplication::translate("Quintavo", "Your settings could not be read. They were kept as %1.").arg(QFileInfo(keep).fileName()));
        } else {
            std::fprintf(stderr, "Cannot set aside the unreadable settings file %s; it will be replaced.\n",
                         qPrintable(filePath));
        }
    }
}

KeyValueStore::~KeyValueStore() = default;

QString KeyValueStore::standardFilePath() {
    const QString overridePath = qEnvironmentVariable("QUINTAVO_SETTINGS_FILE");
    if (!overridePath.isEmpty())
        return overridePath;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Quintavo/Quintavo.json");
}

QString KeyValueStore::filePath() const {
    return settings->fileName();
}

void KeyValueStore::registerDefault(const QString& key, const QVariant& value) {
    defaults.insert(key, value);
}

QVariant KeyValueStore::object(const QString& key) const {
    const QVariant stored = settings->value(key);
    if (stored.isValid())
        return stored;
    return defaults.value(key);
}

bool KeyValueStore::contains(const QString& key) const {
    return settings->contains(key) || defaults.contains(key);
}

bool KeyValueStore::boolValue(const QString& key) const {
    const QVariant value = object(key);
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    if (isWholeNumber(value))
        return value.toLongLong() != 0;
    if (value.metaType().id() == QMetaType::Double)
        return value.toDouble() != 0.0;
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("yes"))
            return true;
        return integerFromText(text).value_or(0) != 0;
    }
    return false;
}

qint64 KeyValueStore::integerValue(const QString& key) const {
    const QVariant value = object(key);
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (isWholeNumber(value))
        return value.toLongLong();
    if (value.metaType().id() == QMetaType::Double) {
        const double number = value.toDouble();
        return std::isfinite(number) && std::fabs(number) < 9.0e18 ? static_cast<qint64>(number) : 0;
    }
    if (value.metaType().id() == QMetaType::QString)
        return integerFromText(value.toString()).value_or(0);
    return 0;
}

std::optional<QStringList> KeyValueStore::stringList(const QString& key) const {
    const QVariant value = object(key);
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList();
    if (value.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList list;
    for (const QVariant& element : value.toList()) {
        if (element.metaType().id() != QMetaType::QString)
            return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

void KeyValueStore::setValue(const QString& key, const QVariant& value) {
    settings->setValue(key, value);
    write();
    emit valueChanged(key);
}

void KeyValueStore::remove(const QString& key) {
    settings->remove(key);
    write();
    emit valueChanged(key);
}

QStringList KeyValueStore::storedKeys() const {
    return settings->allKeys();
}

QVariantMap KeyValueStore::dictionaryRepresentation() const {
    QVariantMap all = defaults;
    for (const QString& key : settings->allKeys())
        all.insert(key, settings->value(key));
    return all;
}

void KeyValueStore::write() {
    QDir().mkpath(QFileInfo(settings->fileName()).absolutePath());
    settings->sync();
    if (settings->status() == QSettings::NoError)
        return;
    // QSettings keeps the values in memory and writes them with the next
    // sync that succeeds, but its error status never clears. A fresh object
    // over the same file has a clear status; it is given every value the
    // old one held, so nothing the user did is lost while the disk is full
    // or the file read-only, and it is all written once a write succeeds.
    const QString path = settings->fileName();
    QVariantMap held;
    for (const QString& key : settings->allKeys())
        held.insert(key, settings->value(key));
    settings = std::make_unique<QSettings>(path, jsonSettingsFormat());
    for (const QString& key : settings->allKeys()) {
        if (!held.contains(key))
            settings->remove(key);
    }
    for (auto entry = held.cbegin(); entry != held.cend(); ++entry) {
        if (settings->value(entry.key()) != entry.value())
            settings->setValue(entry.key(), entry.value());
    }
    problems.report(
        StoreProblem::Kind::settingsNotSaved, path,
        QStringLiteral("Couldn't save the settings to %1; the changes stay in effect until the program ends "
                       "and are saved with the next write that succeeds.")
            .arg(path),
        QCoreApplication::translate("Quintavo", "Your settings could not be saved."));
}

} // namespace quintavo
