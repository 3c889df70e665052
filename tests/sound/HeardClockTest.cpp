#include "sound/HeardClock.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace quintavo {
namespace {

constexpr double rate = 48000.0;
constexpr int period = 1024;
constexpr qint64 periodNs = 21'333'333; // 1024 frames at 48 kHz

// A driver with `periods` periods of buffer: it fills the buffer at start
// (periods rendered back to back at t0), then renders each further period
// when one has played, `lateNs` late for the periods listed.
struct Render {
    quint64 frame;
    qint64 renderedNs;
};

std::vector<Render> drive(int periods, int count, qint64 t0, const std::vector<int>& latePeriods = {}, qint64 lateNs = 0,
                          double clockRatio = 1.0) {
    std::vector<Render> renders;
    for (int k = 0; k < count; ++k) {
        // Period k starts to sound at t0 + k periods (on the card's clock).
        const qint64 sounds = t0 + static_cast<qint64>(k * periodNs * clockRatio);
        qint64 rendered = k < periods ? t0 : sounds - static_cast<qint64>((periods - 1) * periodNs * clockRatio);
        if (std::find(latePeriods.begin(), latePeriods.end(), k) != latePeriods.end())
            rendered += lateNs;
        // A hit a quarter into the period.
        renders.push_back({static_cast<quint64>(k) * period + period / 4, rendered});
    }
    return renders;
}

TEST(HeardClock, HitsShowWhenTheyAreHeardFromTheFirstPeriodOn) {
    struct Case {
        const char* name;
        int periods;
        std::vector<int> latePeriods;
        qint64 lateNs;
    };
    const std::vector<Case> cases{
        {"two periods", 2, {}, 0},
        {"three periods", 3, {}, 0},
        {"renders late now and then", 2, {5, 6, 40}, 15'000'000},
    };
    const qint64 t0 = 5'000'000'000;
    for (const Case& c : cases) {
        HeardClock clock(rate, period, c.periods);
        const auto renders = drive(c.periods, 200, t0, c.latePeriods, c.lateNs);
        qint64 previous = 0;
        for (std::size_t k = 0; k < renders.size(); ++k) {
            const qint64 heard = clock.heardAt(renders[k].frame, renders[k].renderedNs);
            const qint64 truth = t0 + static_cast<qint64>(k) * periodNs + periodNs / 4;
            EXPECT_GE(heard, previous) << c.name << " period " << k;
            previous = heard;
            // At start the buffer fills at once: the first periods' hits are
            // shown up to the buffer's depth late until steady renders come.
            if (k >= static_cast<std::size_t>(c.periods) + 1 &&
                std::find(c.latePeriods.begin(), c.latePeriods.end(), static_cast<int>(k)) == c.latePeriods.end()) {
                EXPECT_NEAR(static_cast<double>(heard), static_cast<double>(truth), 1e5) << c.name << " period " << k;
            }
        }
        EXPECT_EQ(clock.outputLatencyNanoseconds(), static_cast<qint64>((c.periods - 1) * 1024 * 1e9 / rate + 0.5))
            << c.name;
    }
}

TEST(HeardClock, FollowsASoundCardClockThatDrifts) {
    // A card 0.1 % slow: after a minute its frames lag 60 ms behind.
    HeardClock clock(rate, period, 2);
    const qint64 t0 = 1'000'000'000;
    const auto renders = drive(2, 3000, t0, {}, 0, 1.001);
    qint64 heard = 0;
    for (const Render& r : renders)
        heard = clock.heardAt(r.frame, r.renderedNs);
    const qint64 truth = t0 + static_cast<qint64>(2999 * periodNs * 1.001) + periodNs / 4;
    EXPECT_NEAR(static_cast<double>(heard), static_cast<double>(truth), 5e6);
}

TEST(HeardClock, ResetStartsANewStream) {
    HeardClock clock(rate, period, 2);
    for (const Render& r : drive(2, 50, 1'000'000'000))
        clock.heardAt(r.frame, r.renderedNs);
    clock.reset();
    const qint64 t1 = 9'000'000'000;
    EXPECT_EQ(clock.heardAt(0, t1), t1 + clock.outputLatencyNanoseconds());
}

} // namespace
} // namespace quintavo
