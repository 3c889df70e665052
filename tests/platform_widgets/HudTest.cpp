/*
 * Tests Hud::show. The HUD attaches to the top-level window of the widget it is given and stays
 * centred when that window resizes. It lets mouse events pass through, deletes itself after its
 * timing, replaces a HUD that is already showing, and aborts on an unknown symbol name.
 */
#include "platform/widgets/Hud.h"

#include <QPointer>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// Short timing so each HUD in DisappearsByItself is gone quickly; the other tests use the default
// timing.
constexpr Hud::Timing quick{20, 30, 20};

TEST(Hud, SitsInTheMiddleOfTheWindowWithoutTakingInput) {
    QWidget window;
    window.resize(800, 600);
    auto* inner = new QWidget(&window);
    window.show();
    // Given an inner child widget, the HUD is still parented to the top-level window.
    Hud* hud = Hud::show(inner, QStringLiteral("Added to Favorites"), HudAnimation::addedItem);
    EXPECT_EQ(hud->parentWidget(), &window);
    EXPECT_EQ(hud->geometry().center(), window.rect().center());
    EXPECT_TRUE(hud->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(hud->text(), QStringLiteral("Added to Favorites"));

    // After the window grows to 1000×700, the HUD must be centred again.
    window.resize(1000, 700);
    EXPECT_EQ(hud->geometry().center(), window.rect().center());
}

TEST(Hud, DisappearsByItself) {
    // Built-in animations and a symbol name given as a string are both accepted as an Icon.
    const QList<Hud::Icon> icons{HudAnimation::success, HudAnimation::failure, HudAnimation::addedItem,
                                 QStringLiteral("speaker.slash.fill")};
    QWidget window;
    window.resize(400, 400);
    window.show();
    for (const Hud::Icon& icon : icons) {
        QPointer<Hud> hud = Hud::show(&window, QStringLiteral("Count-in Disabled"), icon, quick);
        QSignalSpy gone(hud.data(), &QObject::destroyed);
        // The wait returns as soon as the HUD is gone; its bound only stops a broken HUD.
        EXPECT_TRUE(gone.wait(5000));
        EXPECT_TRUE(hud.isNull());
    }
}

TEST(Hud, NewHudReplacesTheOneShowing) {
    QWidget window;
    window.resize(400, 400);
    window.show();
    QPointer<Hud> first = Hud::show(&window, QStringLiteral("Added to Favorites"), HudAnimation::addedItem);
    QPointer<Hud> second =
        Hud::show(&window, QStringLiteral("Removed from Favorites"), HudAnimation::failure);
    // The earlier HUD is already deleted when the new show call returns, leaving one Hud child.
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(window.findChildren<Hud*>().size(), 1);
}

TEST(HudDeathTest, UnknownSymbolStopsTheProgram) {
    QWidget window;
    // EXPECT_DEATH treats the message as a regular expression; its dots match any character, so
    // the literal symbol name still matches.
    EXPECT_DEATH(Hud::show(&window, QStringLiteral("x"), QStringLiteral("no.such.symbol")),
                 "Unknown symbol image \"no.such.symbol\"");
}

} // namespace
} // namespace quintavo
