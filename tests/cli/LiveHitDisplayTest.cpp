/*
 * Checks the text the live-play display builds from timed hits and the progress bar line built
 * from elapsed and total time, as exact strings, so any change of layout, symbol or rounding fails
 * here.
 */
#include "LiveHitDisplay.h"

#include "ProgressBar.h"

#include <gtest/gtest.h>

namespace quintavo {
namespace {

// The bar marker counts passes and never shows as a hit; a hit stays lit for
// one blink.
TEST(LiveHitDisplay, CountsPassesAndLightsHitsForABlink) {
    LiveHitDisplay display;
    display.note(Limb::leftFoot, 24, 0);
    display.note(Limb::rightHand, 42, 0);
    display.note(Limb::leftFoot, 24, 2400);
    // The two left-foot 24 notes count as two passes; the right-hand 42 does not add one.
    EXPECT_EQ(display.passes(), 2);
    const QString lit = display.statusLine(50);
    EXPECT_TRUE(lit.contains(QStringLiteral("RH ● 42"))) << lit.toStdString();
    EXPECT_TRUE(lit.contains(QStringLiteral("LF ·  -"))) << lit.toStdString();
    // At 50 ms the hit at 0 is still inside its blink, shown lit; one past blinkMilliseconds it
    // shows unlit but keeps its note.
    const QString later = display.statusLine(LiveHitDisplay::blinkMilliseconds + 1);
    EXPECT_TRUE(later.contains(QStringLiteral("RH · 42"))) << later.toStdString();
    // 61,250 ms reads as 01 minute, 01 second and 250 ms.
    EXPECT_EQ(LiveHitDisplay::hitLine(Limb::rightFoot, 36, 61'250),
              QStringLiteral("01:01.250  right foot  36"));
    EXPECT_EQ(LiveHitDisplay::passLine(3, 4'800), QStringLiteral("00:04.800  bar 3"));
}

TEST(ProgressBar, FillsInProportionAndNeverOverflows) {
    // Times are in seconds: 900 of 1800 fills 5 of 10 cells and reads 15:00 / 30:00. Past the end
    // it is held at full, and a zero total shows a full bar.
    EXPECT_EQ(progressBarLine(900, 1800, 10), QStringLiteral("\r[#####-----]  50%  15:00 / 30:00"));
    EXPECT_EQ(progressBarLine(0, 1800, 4), QStringLiteral("\r[----]   0%  00:00 / 30:00"));
    EXPECT_EQ(progressBarLine(1801, 1800, 4), QStringLiteral("\r[####] 100%  30:00 / 30:00"));
    EXPECT_EQ(progressBarLine(0, 0, 4), QStringLiteral("\r[####] 100%  00:00 / 00:00"));
}

} // namespace
} // namespace quintavo
