#pragma once

#include "sound/ClickOptions.h"

#include <QString>

#include <optional>

namespace quintavo {

class KeyValueStore;

// The drummer's inner-clock settings in the per-user store: how the click is
// shaped, the tempo trainer's step in bars and the left-handed kit. Each
// option has its own key with a registered default. A stored value this
// version cannot read (a newer version's sound, a gap of 0 bars) gives way
// to the default with one console line, so that the file still plays.
class ClickSettings {
public:
    explicit ClickSettings(KeyValueStore& store) : store(store) {}

    // The keys, as the store spells them.
    static const QStringList& keys();
    static bool isClickKey(const QString& key);
    static const QString& trainerStepBarsKey();
    static const QString& leftHandedKey();

    void registerDefaults();

    ClickOptions options() const;
    // Stores the options, or refuses them with the reason and stores nothing.
    std::optional<QString> setOptions(const ClickOptions& options);

    // The tempo trainer steps every this many bars; 0: every interval of
    // seconds, as before.
    qint64 trainerStepBars() const;
    std::optional<QString> setTrainerStepBars(qint64 bars);
    static constexpr qint64 maximumTrainerStepBars = 64;

    bool isLeftHanded() const;
    void setLeftHanded(bool leftHanded);

private:
    KeyValueStore& store;
};

} // namespace quintavo
