#pragma once

#include "catalogue/DataStore.h"
#include "catalogue/Pattern.h"
#include "platform/KeyValueStore.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QMap>
#include <QVariantMap>

#include <optional>

namespace quintavo {

// What a favourite toggle did, so that the lesson screen can say
// "Added to Favorites" or "Removed from Favorites".
enum class FavoriteChange { added, removed };

// The user's favourites, completion marks and settings, kept in the per-user
// store. Works on the store and catalogue it is given, so that tests can point
// it at a settings file of their own; the program makes one over the user's
// store. Main thread only.
//
// The five practice and playback settings are Qt properties whose change
// signals fire for every write of their key, whoever makes it.
class ProgressStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 practiceTimer READ practiceTimer WRITE setPracticeTimer NOTIFY practiceTimerChanged)
    Q_PROPERTY(qint64 practiceTempoIncrement READ practiceTempoIncrement WRITE setPracticeTempoIncrement
                   NOTIFY practiceTempoIncrementChanged)
    Q_PROPERTY(qint64 practiceTempoInterval READ practiceTempoInterval WRITE setPracticeTempoInterval NOTIFY
                   practiceTempoIntervalChanged)
    Q_PROPERTY(
        bool isBassLineMuted READ isBassLineMuted WRITE setIsBassLineMuted NOTIFY isBassLineMutedChanged)
    Q_PROPERTY(
        bool isCountInEnabled READ isCountInEnabled WRITE setIsCountInEnabled NOTIFY isCountInEnabledChanged)
    Q_PROPERTY(bool showPositionMarker READ showPositionMarker WRITE setShowPositionMarker NOTIFY
                   showPositionMarkerChanged)

public:
    ProgressStore(KeyValueStore& settings, const DataStore& catalogue, QObject* parent = nullptr);

    // Called once at launch, before any screen shows: registers the defaults
    // of the settings, then drops favourites and completion marks that no
    // longer match the catalogue, after keeping the values it changes in a
    // dated JSON file beside the settings file ("<file>.pruned-<UTC time>");
    // when that copy cannot be written, nothing is dropped.
    void registerDefaultSettings();

    // Pattern identifiers in the user's order; empty unless the stored value
    // is a list of texts.
    QStringList favorites() const;
    void setFavorites(const QStringList& favorites);
    bool isFavorite(const Pattern& pattern) const;
    // Appends the pattern, or removes its first entry when it is there
    // already, stores the list and posts "favoritesDidChange".
    FavoriteChange toggleFavorite(const Pattern& pattern);

    bool showPositionMarker() const;
    void setShowPositionMarker(bool show);
    bool showDrumSetView() const;
    void setShowDrumSetView(bool show);

    // "complete" followed by the pattern's sub-genre identifier.
    static QString completionKey(const Pattern& pattern);
    bool isComplete(const Pattern& pattern) const;
    // Stores the sub-genre's list with the pattern added (at the end) or its
    // first entry removed; a missing or malformed list counts as empty, so
    // even clearing a mark that was never set leaves an (empty) list behind.
    // Posts nothing.
    void setComplete(const Pattern& pattern, bool complete);
    // Flips the mark, posts "COMPLETION" and tells whether the pattern is now
    // complete.
    bool toggleComplete(const Pattern& pattern);
    // Removes every completion list; favourites and settings stay. Posts
    // nothing: the caller posts "COMPLETION" when it has finished.
    void resetProgress();

    qint64 practiceTimer() const;
    void setPracticeTimer(qint64 minutes);
    qint64 practiceTempoIncrement() const;
    void setPracticeTempoIncrement(qint64 beatsPerMinute);
    qint64 practiceTempoInterval() const;
    void setPracticeTempoInterval(qint64 seconds);
    bool isBassLineMuted() const;
    void setIsBassLineMuted(bool muted);
    bool isCountInEnabled() const;
    void setIsCountInEnabled(bool enabled);

signals:
    // The favourites list changed (added, removed, reordered, pruned).
    void favoritesChanged();
    // A completion mark changed, or every mark was reset.
    void completionChanged();
    void practiceTimerChanged(qint64 minutes);
    void practiceTempoIncrementChanged(qint64 beatsPerMinute);
    void practiceTempoIntervalChanged(qint64 seconds);
    void isBassLineMutedChanged(bool muted);
    void isCountInEnabledChanged(bool enabled);
    void showPositionMarkerChanged(bool show);

private:
    void announceChange(const QString& key);
    // What the start-up clean-up changes: the new favourites, each
    // completion key's new list (nothing: removed), and the stored values
    // of every key it changes.
    struct Pruning {
        QStringList favorites;
        QMap<QString, std::optional<QStringList>> completion;
        QVariantMap replacedValues;
    };
    Pruning planPruning() const;
    bool keepBeforePruning(const QVariantMap& replacedValues) const;
    bool namesSubGenre(const QString& completionKey) const;
    QStringList knownPatterns(const QStringList& entries) const;

    KeyValueStore& settings;
    const DataStore& catalogue;
};

} // namespace quintavo
