#include "lesson/PracticeClickMenu.h"
#include "lesson/PracticeClickView.h"
#include "lesson/Stepper.h"
#include "platform/KeyValueStore.h"
#include "practice/ClickSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quintavo {
namespace {

// The menu over a real settings file, with the registered defaults.
struct MenuFixture {
    QTemporaryDir folder;
    KeyValueStore store{folder.filePath(QStringLiteral("settings.json"))};
    ClickSettings click{store};
    std::unique_ptr<PracticeClickMenu> menu;

    MenuFixture() {
        click.registerDefaults();
        menu = std::make_unique<PracticeClickMenu>(store);
    }
    QAction* action(const QString& name) const {
        auto* found = menu->findChild<QAction*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The watch announces a change once the event loop comes round.
    static void settle() { QApplication::processEvents(); }
};

// What the stored settings look like after choosing an entry.
struct Stored {
    ClickOptions options;
    qint64 trainerBars = 0;
    bool leftHanded = false;

    bool operator==(const Stored&) const = default;
};

Stored stored(ClickSettings& click) {
    return {click.options(), click.trainerStepBars(), click.isLeftHanded()};
}

struct EntryCase {
    const char* entry;
    std::function<void(Stored&)> expect;
    // Chosen first: the band can rest only where the click does.
    const char* before = nullptr;
};

const std::vector<EntryCase>& entryCases() {
    static const std::vector<EntryCase> cases{
        {"ClickAccent", [](Stored& s) { s.options.accent = true; }},
        {"ClickSubdivision.triplets", [](Stored& s) { s.options.subdivision = ClickOptions::Subdivision::triplets; }},
        {"ClickSubdivision.groups", [](Stored& s) { s.options.subdivision = ClickOptions::Subdivision::meterGroups; }},
        {"ClickSound.cowbell", [](Stored& s) { s.options.sound = ClickOptions::Sound::cowbell; }},
        {"ClickLevel.40", [](Stored& s) { s.options.levelPercent = 40; }},
        {"ClickGap.2,1",
         [](Stored& s) {
             s.options.gapOnBars = 2;
             s.options.gapOffBars = 1;
         }},
        {"ClickRandomMute.30", [](Stored& s) { s.options.randomMutePercent = 30; }},
        {"ClickRandomMuteUnit.bars",
         [](Stored& s) {
             s.options.randomMutePercent = 30;
             s.options.randomMuteUnit = ClickOptions::MuteUnit::bars;
         },
         "ClickRandomMute.30"},
        {"ClickGapSilentBand",
         [](Stored& s) {
             s.options.gapOnBars = 2;
             s.options.gapOffBars = 2;
             s.options.bandSilentInGaps = true;
         },
         "ClickGap.2,2"},
        {"TrainerStepBars.4", [](Stored& s) { s.trainerBars = 4; }},
        {"LeftHanded", [](Stored& s) { s.leftHanded = true; }},
    };
    return cases;
}

TEST(PracticeClickMenu, EachEntryStoresItsSettingAndNothingElse) {
    for (const EntryCase& c : entryCases()) {
        SCOPED_TRACE(c.entry);
        MenuFixture fixture;
        Stored expected = stored(fixture.click);
        c.expect(expected);
        if (c.before != nullptr) {
            fixture.action(QString::fromLatin1(c.before))->trigger();
            fixture.settle();
        }
        QAction* entry = fixture.action(QString::fromLatin1(c.entry));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        EXPECT_EQ(stored(fixture.click), expected);
        fixture.settle();
        EXPECT_TRUE(entry->isChecked());
    }
}

// Whatever changed the store (the popup, another window), the menu shows it
// once the event loop comes round; a value it offers no entry for shows as
// one extra checked entry with its own words.
TEST(PracticeClickMenu, ShowsWhatIsStored) {
    MenuFixture fixture;
    ClickOptions options;
    options.accent = true;
    options.subdivision = ClickOptions::Subdivision::sixteenths;
    options.sound = ClickOptions::Sound::woodblock;
    options.levelPercent = 70;
    options.gapOnBars = 3;
    options.gapOffBars = 5;
    options.randomMutePercent = 20;
    options.randomMuteUnit = ClickOptions::MuteUnit::bars;
    ASSERT_FALSE(fixture.click.setOptions(options).has_value());
    ASSERT_FALSE(fixture.click.setTrainerStepBars(3).has_value());
    fixture.click.setLeftHanded(true);
    fixture.settle();

    for (const char* checked : {"ClickAccent", "ClickSubdivision.sixteenths", "ClickSound.woodblock", "ClickLevel.70",
                                "ClickRandomMute.20", "ClickRandomMuteUnit.bars", "LeftHanded"}) {
        QAction* entry = fixture.action(QString::fromLatin1(checked));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->isChecked()) << checked;
    }
    for (const char* name : {"ClickGap.other", "TrainerStepBars.other"}) {
        QAction* other = fixture.action(QString::fromLatin1(name));
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(other->isVisible() && other->isChecked()) << name;
    }
    EXPECT_EQ(fixture.action(QStringLiteral("ClickGap.other"))->text(), PracticeClickView::gapText(3, 5));
    EXPECT_EQ(fixture.action(QStringLiteral("TrainerStepBars.other"))->text(), PracticeClickView::trainerText(3));
    // An offered value hides the extra entry again.
    fixture.action(QStringLiteral("ClickGap.0,0"))->trigger();
    fixture.settle();
    EXPECT_FALSE(fixture.action(QStringLiteral("ClickGap.other"))->isVisible());
    // The band can rest only where the click does.
    EXPECT_TRUE(fixture.action(QStringLiteral("ClickGapSilentBand"))->isEnabled());
    fixture.action(QStringLiteral("ClickRandomMute.0"))->trigger();
    fixture.settle();
    EXPECT_FALSE(fixture.action(QStringLiteral("ClickGapSilentBand"))->isEnabled());
    EXPECT_FALSE(fixture.action(QStringLiteral("ClickRandomMuteUnit.bars"))->isEnabled());
}

// The popup and the menu are two views of one store: each follows the other
// while the popup is open, and the popup's own change is stored once, whole.
TEST(PracticeClickMenu, StaysInStepWithAnOpenPopup) {
    MenuFixture fixture;
    PracticeClickView popup(fixture.store);
    QCheckBox* accent = nullptr;
    for (auto* box : popup.findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("Accent the first beat"))
            accent = box;
    ASSERT_NE(accent, nullptr);

    fixture.action(QStringLiteral("ClickAccent"))->trigger();
    fixture.settle();
    EXPECT_TRUE(accent->isChecked());

    QComboBox* sound = nullptr;
    for (auto* box : popup.findChildren<QComboBox*>())
        if (box->findData(QStringLiteral("cowbell")) >= 0)
            sound = box;
    ASSERT_NE(sound, nullptr);
    sound->setCurrentIndex(sound->findData(QStringLiteral("cowbell")));
    fixture.settle();
    EXPECT_TRUE(fixture.action(QStringLiteral("ClickSound.cowbell"))->isChecked());
    EXPECT_TRUE(fixture.click.options().accent);

    // A gap switched on in the popup stores both its numbers before anyone
    // reads them back: the menu shows the gap, not the default.
    auto steppers = popup.findChildren<Stepper*>();
    Stepper* gapOn = nullptr;
    for (Stepper* stepper : steppers)
        if (stepper->toolTip() == QStringLiteral("Bars with the click"))
            gapOn = stepper;
    ASSERT_NE(gapOn, nullptr);
    gapOn->setValue(2);
    fixture.settle();
    EXPECT_TRUE(fixture.action(QStringLiteral("ClickGap.2,2"))->isChecked());
    EXPECT_EQ(gapOn->value(), 2);
}

} // namespace
} // namespace quintavo
