/*
 * Helpers shared by the fills tests: a lookup for a shipped pattern with fills and a given groove
 * length, an engine that records what it is asked to do without playing, and a progress store kept
 * in a settings file of its own. Tests take the pattern from the catalogue, pass the store's
 * services to the screen under test, and read back the engine's recorded calls.
 */
#pragma once

#include "catalogue/DataStore.h"
#include "lesson/LessonEngine.h"
#include "platform/KeyValueStore.h"
#include "progress/ProgressStore.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace quintavo {

// The first shipped pattern with fills whose groove spans `bars` bars.
inline const Pattern& shippedPatternWithFills(qint64 bars) {
    // Returns the first match in catalogue order; more than one fill is required so a test can
    // turn to another page.
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                if (pattern.fills && pattern.fills->size() > 1 && pattern.bars == bars)
                    return pattern;
    // A shared empty pattern when nothing matches; callers check its empty identifier rather than
    // getting a null reference.
    static const Pattern none;
    return none;
}

// An engine that plays nothing: it keeps what it was given and reports the
// position the test sets.
class RecordingEngine : public LessonEngine {
public:
    // The bytes are kept even when writing is set to fail, and the returned path is never opened,
    // since play ignores it.
    std::optional<QString> writeSong(const QByteArray& bytes) override {
        written.push_back(bytes);
        if (!canWrite)
            return std::nullopt;
        return QStringLiteral("/nonexistent/song.mid");
    }
    // Each call is recorded, even a failing one; a successful play restarts the position at 0.
    bool play(const QString&, const ChannelFlags& enabled) override {
        playedChannels.push_back(enabled);
        playing = canPlay;
        position = 0;
        return canPlay;
    }
    void stop() override {
        playing = false;
        ++stops;
    }
    bool isPlaying() const override { return playing; }
    // Stored as (channel, muted).
    void setChannelMuted(bool muted, int channel) override { muteCalls.emplace_back(channel, muted); }
    void setTempo(int beatsPerMinute) override { tempos.push_back(beatsPerMinute); }
    qint64 positionMilliseconds() const override { return position; }
    qint64 lengthMilliseconds() const override { return length; }
    void setMidiEventHandler(std::function<void(Limb, int)> handler) override { eventHandler = std::move(handler); }

    bool canWrite = true;
    bool canPlay = true;
    bool playing = false;
    int stops = 0;
    qint64 position = 0;
    // 1,800,000 ms is 30 minutes, so playback does not end unless a test changes this.
    qint64 length = 1'800'000;
    std::vector<QByteArray> written;
    std::vector<ChannelFlags> playedChannels;
    std::vector<std::pair<int, bool>> muteCalls;
    std::vector<int> tempos;
    std::function<void(Limb, int)> eventHandler;
};

// The user's store in a settings file of its own, over the shipped catalogue.
struct TemporaryProgressStore {
    // The members depend on one another in declaration order: the folder exists before the
    // settings file is placed in it, and the store is built on the settings; destruction runs in
    // reverse, so the store goes first.
    QTemporaryDir folder;
    std::unique_ptr<KeyValueStore> settings =
        std::make_unique<KeyValueStore>(folder.filePath(QStringLiteral("settings.json")));
    // Built in a lambda so the defaults are registered as part of construction, before any test
    // reads the store.
    std::unique_ptr<ProgressStore> store = [this] {
        auto made = std::make_unique<ProgressStore>(*settings, DataStore::shared());
        made->registerDefaultSettings();
        return made;
    }();
};

} // namespace quintavo
