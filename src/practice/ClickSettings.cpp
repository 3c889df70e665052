/*
 * Maps ClickOptions, the trainer's step bars and handedness onto named keys of a key-value store.
 * A read logs a console line and falls back to the default for any stored value the options
 * reject. A write refuses options that report a problem and stores nothing. registerDefaults gives
 * the store a default for every key.
 */
#include "ClickSettings.h"

#include "platform/Console.h"
#include "platform/KeyValueStore.h"

#include <QVariant>

namespace quintavo {

namespace {

const QString accentKey = QStringLiteral("clickAccent");
const QString subdivisionKey = QStringLiteral("clickSubdivision");
const QString soundKey = QStringLiteral("clickSound");
const QString levelKey = QStringLiteral("clickLevel");
const QString gapOnKey = QStringLiteral("clickGapOnBars");
const QString gapOffKey = QStringLiteral("clickGapOffBars");
const QString bandSilentKey = QStringLiteral("clickGapSilentBand");
const QString randomMuteKey = QStringLiteral("clickRandomMutePercent");
const QString randomMuteUnitKey = QStringLiteral("clickRandomMuteUnit");
const QString randomMuteSeedKey = QStringLiteral("clickRandomMuteSeed");
const QString trainerBarsKey = QStringLiteral("practiceTempoIntervalBars");
const QString leftHandKey = QStringLiteral("leftHanded");

// Logs the key, its stored value and the reason; the callers return the default or reset to it
// themselves.
void fallBack(const QString& key, const QVariant& stored, const QString& reason) {
    consoleLine(QStringLiteral("❌ Stored %1 %2 is not one this version plays (%3); using the default.")
                    .arg(key, stored.toString(), reason));
}

template <class Enum>
Enum named(KeyValueStore& store, const QString& key, std::optional<Enum> (*byName)(const QString&),
           Enum fallback) {
    // An absent value quietly gives the fallback; only a stored name that byName rejects is
    // logged.
    const QVariant stored = store.object(key);
    if (!stored.isValid())
        return fallback;
    if (const std::optional<Enum> value = byName(stored.toString()))
        return *value;
    fallBack(key, stored, QStringLiteral("unknown name"));
    return fallback;
}

qint64 integer(const KeyValueStore& store, const QString& key, qint64 fallback) {
    // An absent key gives the caller's fallback rather than whatever integerValue returns.
    return store.object(key).isValid() ? store.integerValue(key) : fallback;
}

} // namespace

const QStringList& ClickSettings::keys() {
    // Lists all twelve keys. isClickKey tests membership against this list, so a new key must be
    // added here too.
    static const QStringList all{accentKey,     subdivisionKey,    soundKey,          levelKey,
                                 gapOnKey,      gapOffKey,         bandSilentKey,     randomMuteKey,
                                 randomMuteUnitKey, randomMuteSeedKey, trainerBarsKey, leftHandKey};
    return all;
}

bool ClickSettings::isClickKey(const QString& key) {
    return keys().contains(key);
}

const QString& ClickSettings::trainerStepBarsKey() {
    return trainerBarsKey;
}

const QString& ClickSettings::leftHandedKey() {
    return leftHandKey;
}

void ClickSettings::registerDefaults() {
    const ClickOptions defaults;
    store.registerDefault(accentKey, defaults.accent);
    // Enumerations are stored by name, and options() turns them back with the matching Named
    // functions.
    store.registerDefault(subdivisionKey, ClickOptions::name(defaults.subdivision));
    store.registerDefault(soundKey, ClickOptions::name(defaults.sound));
    store.registerDefault(levelKey, defaults.levelPercent);
    store.registerDefault(gapOnKey, defaults.gapOnBars);
    store.registerDefault(gapOffKey, defaults.gapOffBars);
    store.registerDefault(bandSilentKey, defaults.bandSilentInGaps);
    store.registerDefault(randomMuteKey, defaults.randomMutePercent);
    store.registerDefault(randomMuteUnitKey, ClickOptions::name(defaults.randomMuteUnit));
    // The seed is widened to qint64, so any 32-bit unsigned seed is stored without turning
    // negative.
    store.registerDefault(randomMuteSeedKey, static_cast<qint64>(defaults.randomMuteSeed));
    store.registerDefault(trainerBarsKey, 0);
    store.registerDefault(leftHandKey, false);
}

ClickOptions ClickSettings::options() const {
    const ClickOptions defaults;
    ClickOptions options;
    options.accent = store.boolValue(accentKey);
    options.subdivision = named(store, subdivisionKey, &ClickOptions::subdivisionNamed, defaults.subdivision);
    options.sound = named(store, soundKey, &ClickOptions::soundNamed, defaults.sound);
    options.randomMuteUnit = named(store, randomMuteUnitKey, &ClickOptions::muteUnitNamed, defaults.randomMuteUnit);
    options.bandSilentInGaps = store.boolValue(bandSilentKey);
    // The seed is narrowed back to 32 bits and not checked.
    options.randomMuteSeed = static_cast<quint32>(integer(store, randomMuteSeedKey, defaults.randomMuteSeed));

    // Numbers are checked in the groups they make sense in: a gap of 2 on
    // and 0 off loses the gap, not the level.
    const auto check = [&](const QStringList& group, auto apply, auto reset) {
        // Each group is tried on a copy: apply writes the stored values into it, and the copy is
        // kept only if the whole options then report no problem. Otherwise every key of the group
        // is logged and the group is reset to its defaults. Groups run in order on top of what
        // earlier ones kept, and fields not yet read still hold defaults, so a problem is charged
        // to the group just applied.
        ClickOptions trial = options;
        apply(trial);
        if (const std::optional<QString> problem = trial.problem()) {
            for (const QString& key : group)
                fallBack(key, store.object(key), *problem);
            reset(options);
        } else {
            options = trial;
        }
    };
    check(
        {levelKey}, [&](ClickOptions& o) { o.levelPercent = static_cast<int>(integer(store, levelKey, defaults.levelPercent)); },
        [&](ClickOptions& o) { o.levelPercent = defaults.levelPercent; });
    check(
        {gapOnKey, gapOffKey},
        [&](ClickOptions& o) {
            // Missing gap keys read as 0 here, not as the defaults, so a store with only one of
            // the pair set is judged with the other at 0.
            o.gapOnBars = static_cast<int>(integer(store, gapOnKey, 0));
            o.gapOffBars = static_cast<int>(integer(store, gapOffKey, 0));
        },
        [&](ClickOptions& o) {
            o.gapOnBars = defaults.gapOnBars;
            o.gapOffBars = defaults.gapOffBars;
        });
    check(
        {randomMuteKey},
        [&](ClickOptions& o) { o.randomMutePercent = static_cast<int>(integer(store, randomMuteKey, 0)); },
        [&](ClickOptions& o) { o.randomMutePercent = defaults.randomMutePercent; });
    return options;
}

std::optional<QString> ClickSettings::setOptions(const ClickOptions& options) {
    // On a problem nothing is written, and the problem text goes back to the caller.
    if (std::optional<QString> problem = options.problem())
        return problem;
    store.setBool(accentKey, options.accent);
    store.setValue(subdivisionKey, ClickOptions::name(options.subdivision));
    store.setValue(soundKey, ClickOptions::name(options.sound));
    store.setInteger(levelKey, options.levelPercent);
    store.setInteger(gapOnKey, options.gapOnBars);
    store.setInteger(gapOffKey, options.gapOffBars);
    store.setBool(bandSilentKey, options.bandSilentInGaps);
    store.setInteger(randomMuteKey, options.randomMutePercent);
    store.setValue(randomMuteUnitKey, ClickOptions::name(options.randomMuteUnit));
    store.setInteger(randomMuteSeedKey, options.randomMuteSeed);
    return std::nullopt;
}

qint64 ClickSettings::trainerStepBars() const {
    const qint64 bars = store.integerValue(trainerBarsKey);
    // A stored count outside 0 to maximumTrainerStepBars is logged and read as 0, the value
    // registered as its default.
    if (bars < 0 || bars > maximumTrainerStepBars) {
        fallBack(trainerBarsKey, store.object(trainerBarsKey), QStringLiteral("out of range"));
        return 0;
    }
    return bars;
}

std::optional<QString> ClickSettings::setTrainerStepBars(qint64 bars) {
    // An out-of-range count is refused with a message and leaves the stored value unchanged.
    if (bars < 0 || bars > maximumTrainerStepBars)
        return QStringLiteral("The trainer steps every 1 to %1 bars.").arg(maximumTrainerStepBars);
    store.setInteger(trainerBarsKey, bars);
    return std::nullopt;
}

bool ClickSettings::isLeftHanded() const {
    return store.boolValue(leftHandKey);
}

void ClickSettings::setLeftHanded(bool leftHanded) {
    store.setBool(leftHandKey, leftHanded);
}

} // namespace quintavo
