#include "ProgressStore.h"

#include "catalogue/UserGrooveIdentity.h"

#include "StoreKeys.h"

#include "platform/Console.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QVariantMap>

namespace quintavo {

ProgressStore::ProgressStore(KeyValueStore& settings, const DataStore& catalogue, QObject* parent)
    : QObject(parent), settings(settings), catalogue(catalogue) {
    // Screens observe the settings through this object, but the about screen,
    // another store object or a test may write the key directly: listen to the
    // store itself so that every write is heard.
    connect(&settings, &KeyValueStore::valueChanged, this, &ProgressStore::announceChange);
}

void ProgressStore::registerDefaultSettings() {
    settings.registerDefault(StoreKey::showPositionMarker, true);
    settings.registerDefault(StoreKey::practiceTimer, 0);
    settings.registerDefault(StoreKey::practiceTempoIncrement, 0);
    settings.registerDefault(StoreKey::practiceTempoInterval, 30);
    settings.registerDefault(StoreKey::showDrumSetView, true);
    settings.registerDefault(StoreKey::isBassLineMuted, true);
    settings.registerDefault(StoreKey::isCountInEnabled, true);

    // Everything the clean-up would drop is first kept in a dated copy
    // beside the settings file: a broken install or a renamed lesson must
    // never silently destroy a user's progress. Without that copy nothing
    // is dropped this time.
    const Pruning pruning = planPruning();
    if (!pruning.replacedValues.isEmpty() && !keepBeforePruning(pruning.replacedValues))
        return;
    // Written back even when nothing was dropped: this also turns a value of
    // the wrong type into a proper (empty) list.
    setFavorites(pruning.favorites);
    for (auto entry = pruning.completion.cbegin(); entry != pruning.completion.cend(); ++entry) {
        if (entry.value())
            settings.setStringList(entry.key(), *entry.value());
        else
            settings.remove(entry.key());
    }
}

ProgressStore::Pruning ProgressStore::planPruning() const {
    Pruning pruning;
    const QStringList storedFavorites = favorites();
    pruning.favorites = knownPatterns(storedFavorites);
    if (pruning.favorites != storedFavorites)
        pruning.replacedValues.insert(StoreKey::favorites, storedFavorites);
    const QVariantMap everything = settings.dictionaryRepresentation();
    for (auto entry = everything.cbegin(); entry != everything.cend(); ++entry) {
        const QString& key = entry.key();
        if (!key.startsWith(StoreKey::completionPrefix))
            continue;
        if (!namesSubGenre(key)) {
            pruning.completion.insert(key, std::nullopt);
            pruning.replacedValues.insert(key, entry.value());
            continue;
        }
        // A value that is not a list of texts is left as it is; setComplete
        // replaces it when the user next marks a pattern of that sub-genre.
        const std::optional<QStringList> completed = settings.stringList(key);
        if (!completed)
            continue;
        const QStringList kept = knownPatterns(*completed);
        if (kept != *completed) {
            pruning.completion.insert(key, kept);
            pruning.replacedValues.insert(key, *completed);
        }
    }
    return pruning;
}

bool ProgressStore::keepBeforePruning(const QVariantMap& replacedValues) const {
    const QString stem = settings.filePath() + QStringLiteral(".pruned-") +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmss"));
    QString path = stem;
    for (int attempt = 2; QFileInfo::exists(path); ++attempt)
        path = stem + QLatin1Char('-') + QString::number(attempt);
    QSaveFile file(path);
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(replacedValues)).toJson();
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        consoleLine(QStringLiteral("❌ Couldn't keep a copy of the favourites and completion marks that no "
                                   "longer match the catalogue (%1: %2); they stay for now.")
                        .arg(path, file.errorString()));
        return false;
    }
    consoleLine(QStringLiteral("Favourites and completion marks that no longer match the catalogue were "
                               "removed; the earlier values are kept in %1")
                    .arg(path));
    return true;
}

bool ProgressStore::namesSubGenre(const QString& completionKey) const {
    // The key with every "complete" taken out also matches keys written by
    // hand, but alone it would throw away the marks of a sub-genre called,
    // say, "04Incomplete Bars". Accept either reading, so such a sub-genre
    // keeps its marks and no other key is lost.
    const QString afterPrefix = completionKey.mid(StoreKey::completionPrefix.size());
    if (catalogue.subGenreNamed(afterPrefix) != nullptr || afterPrefix == QLatin1String(grooveSubGenreIdentifier))
        return true;
    QString withoutPrefixes = completionKey;
    withoutPrefixes.remove(StoreKey::completionPrefix);
    return catalogue.subGenreNamed(withoutPrefixes) != nullptr;
}

QStringList ProgressStore::knownPatterns(const QStringList& entries) const {
    // Dropping every entry the catalogue cannot resolve, in place, is the same
    // as removing the first equal entry once per unknown entry: duplicates of
    // an unknown entry all go, everything else keeps its position.
    QStringList kept;
    kept.reserve(entries.size());
    // The user's own grooves live in files the store does not read; their
    // entries stay, as a catalogue lesson's do while the lesson is there.
    for (const QString& entry : entries) {
        if (catalogue.patternNamed(entry) != nullptr || isUserGrooveIdentifier(entry))
            kept.append(entry);
    }
    return kept;
}

QStringList ProgressStore::favorites() const {
    return settings.stringList(StoreKey::favorites).value_or(QStringList{});
}

void ProgressStore::setFavorites(const QStringList& favorites) {
    settings.setStringList(StoreKey::favorites, favorites);
}

bool ProgressStore::isFavorite(const Pattern& pattern) const {
    return favorites().contains(pattern.identifier);
}

FavoriteChange ProgressStore::toggleFavorite(const Pattern& pattern) {
    QStringList list = favorites();
    const qsizetype index = list.indexOf(pattern.identifier);
    const FavoriteChange change = index < 0 ? FavoriteChange::added : FavoriteChange::removed;
    if (index < 0)
        list.append(pattern.identifier);
    else
        list.removeAt(index);
    setFavorites(list);
    emit favoritesChanged();
    return change;
}

bool ProgressStore::showPositionMarker() const {
    return settings.boolValue(StoreKey::showPositionMarker);
}

void ProgressStore::setShowPositionMarker(bool show) {
    settings.setBool(StoreKey::showPositionMarker, show);
}

bool ProgressStore::showDrumSetView() const {
    return settings.boolValue(StoreKey::showDrumSetView);
}

void ProgressStore::setShowDrumSetView(bool show) {
    settings.setBool(StoreKey::showDrumSetView, show);
}

QString ProgressStore::completionKey(const Pattern& pattern) {
    return StoreKey::completionPrefix + pattern.subGenreIdentifier;
}

bool ProgressStore::isComplete(const Pattern& pattern) const {
    const std::optional<QStringList> completed = settings.stringList(completionKey(pattern));
    return completed && completed->contains(pattern.identifier);
}

void ProgressStore::setComplete(const Pattern& pattern, bool complete) {
    const QString key = completionKey(pattern);
    QStringList completed = settings.stringList(key).value_or(QStringList{});
    if (complete)
        completed.append(pattern.identifier);
    else
        completed.removeOne(pattern.identifier);
    settings.setStringList(key, completed);
}

bool ProgressStore::toggleComplete(const Pattern& pattern) {
    const bool complete = !isComplete(pattern);
    setComplete(pattern, complete);
    emit completionChanged();
    return complete;
}

void ProgressStore::resetProgress() {
    for (const QString& key : settings.storedKeys()) {
        if (key.startsWith(StoreKey::completionPrefix))
            settings.remove(key);
    }
    emit completionChanged();
}

qint64 ProgressStore::practiceTimer() const {
    return settings.integerValue(StoreKey::practiceTimer);
}

void ProgressStore::setPracticeTimer(qint64 minutes) {
    settings.setInteger(StoreKey::practiceTimer, minutes);
}

qint64 ProgressStore::practiceTempoIncrement() const {
    return settings.integerValue(StoreKey::practiceTempoIncrement);
}

void ProgressStore::setPracticeTempoIncrement(qint64 beatsPerMinute) {
    settings.setInteger(StoreKey::practiceTempoIncrement, beatsPerMinute);
}

qint64 ProgressStore::practiceTempoInterval() const {
    return settings.integerValue(StoreKey::practiceTempoInterval);
}

void ProgressStore::setPracticeTempoInterval(qint64 seconds) {
    settings.setInteger(StoreKey::practiceTempoInterval, seconds);
}

bool ProgressStore::isBassLineMuted() const {
    return settings.boolValue(StoreKey::isBassLineMuted);
}

void ProgressStore::setIsBassLineMuted(bool muted) {
    settings.setBool(StoreKey::isBassLineMuted, muted);
}

bool ProgressStore::isCountInEnabled() const {
    return settings.boolValue(StoreKey::isCountInEnabled);
}

void ProgressStore::setIsCountInEnabled(bool enabled) {
    settings.setBool(StoreKey::isCountInEnabled, enabled);
}

void ProgressStore::announceChange(const QString& key) {
    if (key == StoreKey::practiceTimer)
        emit practiceTimerChanged(practiceTimer());
    else if (key == StoreKey::practiceTempoIncrement)
        emit practiceTempoIncrementChanged(practiceTempoIncrement());
    else if (key == StoreKey::practiceTempoInterval)
        emit practiceTempoIntervalChanged(practiceTempoInterval());
    else if (key == StoreKey::isBassLineMuted)
        emit isBassLineMutedChanged(isBassLineMuted());
    else if (key == StoreKey::isCountInEnabled)
        emit isCountInEnabledChanged(isCountInEnabled());
    else if (key == StoreKey::showPositionMarker)
        emit showPositionMarkerChanged(showPositionMarker());
}

} // namespace quintavo
