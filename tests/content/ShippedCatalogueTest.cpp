/*
 * Loads the shipped catalogue once per suite through the program's own loader and flattens every
 * genre, sub-genre and pattern into a list of pointer triples. Most tests walk that list, or the
 * four limb lanes of each groove and fill through forEachLimbLane, and parse the bytes with the
 * separate LaneReader. Each test collects every breach as a line of text instead of stopping at
 * the first, then reports them together. Other tests check headers, identifiers, genre order and
 * minimum content counts.
 */
#include "LaneReader.h"
#include "catalogue/CatalogueLoader.h"
#include "catalogue/DataStore.h"
#include "platform/Bundle.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace quintavo;

// Every rule the program relies on, checked over the catalogue that ships,
// read by the program's own loader. These hold for any content, so they also
// guard content edited by hand.

namespace {

// Tick resolution assumed for every lane. A pass of two 4/4 bars must end at 2 * 4 * 480 = 3840.
constexpr int ticksPerBeat = 480;

// content/INSTRUMENTS.md: the notes each limb may strike (the kit lights them all).
const QHash<int, QSet<int>>& kitNotes() {
    // Keyed by limb index in the same order as limbNames and the lane array in forEachLimbLane, so
    // index 1 is the left foot.
    static const QHash<int, QSet<int>> notes{
        {0, {37, 38, 40, 52, 60, 39, 41, 58, 42, 62, 43, 47, 45}},
        {1, {24, 37, 44, 46}},
        {2, {36, 35}},
        {3, {0, 37, 38, 40, 61, 39, 41, 58, 42, 62, 46, 50, 43, 47, 51, 59, 53}},
    };
    return notes;
}

const QStringList limbNames{"left hand", "left foot", "right foot", "right hand"};

// Beats the program plays per bar, for the time signatures content may use.
std::optional<int> supportedBeats(const QString& timeSignature) {
    // Only the listed signatures are accepted. The value is what beatsPerBar() must report, so a
    // 6/8 pattern must report 2, not 6.
    static const QHash<QString, int> beats{{"1/4", 1}, {"2/4", 2}, {"3/4", 3}, {"4/4", 4},
                                           {"5/4", 5}, {"6/4", 6}, {"7/4", 7}, {"2/2", 2},
                                           {"6/8", 2}, {"7/8", 7}, {"9/8", 3}, {"12/8", 4}};
    if (!beats.contains(timeSignature))
        return std::nullopt;
    return beats.value(timeSignature);
}

// Holds pointers into the DataStore owned by the fixture, so it is only valid between
// SetUpTestSuite and TearDownTestSuite.
struct ShippedPattern {
    const Genre* genre;
    const SubGenre* subGenre;
    const Pattern* pattern;

    QString where() const {
        return genre->identifier + " / " + subGenre->identifier + " / " + pattern->identifier;
    }
    // Ticks in one pass of the groove: bars times beats per bar times 480.
    int passTicks() const { return static_cast<int>(pattern->bars * pattern->beatsPerBar()) * ticksPerBeat; }
};

class ShippedCatalogue : public ::testing::Test {
protected:
    // Runs once for the whole suite. A failed ASSERT or FAIL here returns early with store still
    // null, which makes every SetUp fail.
    static void SetUpTestSuite() {
        const std::optional<QString> path =
            Bundle::pathForResource(QStringLiteral("DrumPatterns"), QStringLiteral("plist"));
        ASSERT_TRUE(path) << "no DrumPatterns.plist in " << Bundle::resourceDirectory().toStdString();
        QFile file(*path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path->toStdString();
        // The loader returns either the store or a rejection reason. The empty second argument is
        // passed as it stands.
        std::variant<DataStore, QString> loaded = parseCatalogue(file.readAll(), {});
        if (const QString* reason = std::get_if<QString>(&loaded))
            FAIL() << "the loader rejects the shipped catalogue: " << reason->toStdString();
        // The store is heap-allocated so the pointers taken below stay fixed until
        // TearDownTestSuite deletes it.
        store = new DataStore(std::get<DataStore>(std::move(loaded)));
        for (const Genre& genre : store->genres)
            for (const SubGenre& subGenre : genre.subGenres)
                for (const Pattern& pattern : subGenre.patterns)
                    patterns.append(ShippedPattern{&genre, &subGenre, &pattern});
    }
    // The pointer list is cleared before the store is deleted so no entry outlives the data it
    // points into.
    static void TearDownTestSuite() {
        patterns.clear();
        delete store;
        store = nullptr;
    }

    void SetUp() override { ASSERT_NE(store, nullptr); }

    // Calls check(pattern, lane name, limb index, lane bytes) for the four
    // limb lanes of every groove and fill.
    static void forEachLimbLane(
        const std::function<void(const ShippedPattern&, const QString&, int, const QByteArray&)>& check) {
        for (const ShippedPattern& shipped : patterns) {
            const auto visit = [&](const MIDI& midi, const QString& pass) {
                // The order here defines the limb index: 0 left hand, 1 left foot, 2 right foot, 3
                // right hand.
                const std::array<const QByteArray*, 4> lanes{&midi.leftHand, &midi.leftFoot, &midi.rightFoot,
                                                             &midi.rightHand};
                for (int limb = 0; limb < 4; ++limb)
                    check(shipped, pass + " " + limbNames[limb], limb, *lanes[static_cast<size_t>(limb)]);
            };
            // Technique lessons carry no lanes (a separate test checks this), so they are skipped
            // here.
            if (isTechnique(shipped))
                continue;
            visit(shipped.pattern->midi, QStringLiteral("groove"));
            if (shipped.pattern->fills) {
                // Fills are numbered from 1 in lane names, so the first fill reads "fill 1 left
                // hand".
                for (qsizetype fill = 0; fill < shipped.pattern->fills->size(); ++fill)
                    visit((*shipped.pattern->fills)[fill], QStringLiteral("fill %1").arg(fill + 1));
            }
        }
    }

    static bool isTechnique(const ShippedPattern& shipped) {
        return shipped.genre->identifier == "96Technique";
    }

    static void expectNoViolations(const QStringList& violations) {
        // Only the first 40 lines are printed so a systematic breach does not flood the log; the
        // count still gives the total.
        EXPECT_TRUE(violations.isEmpty()) << violations.size() << " violations, the first ones:\n"
                                          << violations.mid(0, 40).join('\n').toStdString();
    }

    static QList<ShippedPattern> inGenres(int first, int last) {
        QList<ShippedPattern> found;
        for (const ShippedPattern& shipped : patterns) {
            // Pointer subtraction gives the genre's index, which works only because each entry
            // points into the contiguous store->genres list.
            const qsizetype position = shipped.genre - store->genres.constData();
            if (position >= first && position <= last)
                found.append(shipped);
        }
        return found;
    }

    static inline DataStore* store = nullptr;
    static inline QList<ShippedPattern> patterns;
};

// A lane that fails to parse records one violation and skips the channel and release checks, which
// need whole events.
TEST_F(ShippedCatalogue, LanesAreWholeEventsOnTheirChannelsWithEveryNoteReleased) {
    QStringList violations;
    forEachLimbLane(
        [&](const ShippedPattern& shipped, const QString& lane, int limb, const QByteArray& bytes) {
            const LaneReading reading = readLane(bytes);
            if (!reading.fault.isEmpty()) {
                violations.append(shipped.where() + ": " + lane + ": " + reading.fault);
                return;
            }
            for (const LaneEvent& event : reading.events) {
                if (event.channel() != limb)
                    violations.append(shipped.where() + ": " + lane +
                                      QStringLiteral(": event on channel %1").arg(event.channel()));
                // Releases must be velocity-0 note-ons; any 0x8_ status is flagged even though
                // unreleasedNotes would accept it.
                if (event.kind() == 0x80)
                    violations.append(shipped.where() + ": " + lane +
                                      ": note-off instead of a velocity-0 note-on");
            }
            if (const QString open = unreleasedNotes(reading.events); !open.isEmpty())
                violations.append(shipped.where() + ": " + lane + ": notes never released: " + open);
        });
    expectNoViolations(violations);
}

TEST_F(ShippedCatalogue, EveryLaneSpansOnePassAndEndsOnItsBoundary) {
    QStringList violations;
    forEachLimbLane([&](const ShippedPattern& shipped, const QString& lane, int, const QByteArray& bytes) {
        const LaneReading reading = readLane(bytes);
        if (reading.events.isEmpty()) {
            violations.append(shipped.where() + ": " + lane + ": empty");
            return;
        }
        // The last event, usually a release, must fall exactly on the pass length. For one 3/4 bar
        // that is 3 * 480 = 1440.
        if (reading.events.last().tick != shipped.passTicks())
            violations.append(shipped.where() + ": " + lane +
                              QStringLiteral(": ends at tick %1, the pass at %2")
                                  .arg(reading.events.last().tick)
                                  .arg(shipped.passTicks()));
    });
    expectNoViolations(violations);
}

TEST_F(ShippedCatalogue, RightHandLanesOpenWithAThreeByteEventSoTheCrashLandsOnABoundary) {
    QStringList violations;
    forEachLimbLane(
        [&](const ShippedPattern& shipped, const QString& lane, int limb, const QByteArray& bytes) {
            if (limb != 3)
                return;
            // 00 C3 03 is a zero delta followed by a program change on channel 3 with one data
            // byte, so the first event ends after exactly three bytes.
            if (!bytes.startsWith(QByteArray::fromHex("00C303")))
                violations.append(shipped.where() + ": " + lane + ": does not open with 00 C3 03");
            // What the generator does after a fill: the crash event after byte 3.
            const QByteArray withCrash = bytes.left(3) + QByteArray::fromHex("00993940") + bytes.mid(3);
            const LaneReading reading = readLane(withCrash);
            // Any misalignment shows up either as a parse fault or as something other than 0x99 in
            // second place.
            if (!reading.fault.isEmpty() || reading.events.size() < 2 || reading.events[1].status != 0x99)
                violations.append(shipped.where() + ": " + lane +
                                  ": the crash accent does not land on an event boundary");
        });
    expectNoViolations(violations);
}

TEST_F(ShippedCatalogue, LeftFootLanesOpenWithTheBarMarker) {
    QStringList violations;
    forEachLimbLane(
        [&](const ShippedPattern& shipped, const QString& lane, int limb, const QByteArray& bytes) {
            if (limb != 1)
                return;
            const LaneReading reading = readLane(bytes);
            // The first event must be a note-on of note 24 at tick 0. A lane that fails to parse
            // has no events and is flagged here too.
            if (reading.events.isEmpty() || reading.events.first().tick != 0 ||
                !reading.events.first().isNoteOn() || reading.events.first().data1 != 24)
                violations.append(shipped.where() + ": " + lane + ": does not open with note 24 at tick 0");
        });
    expectNoViolations(violations);
}

TEST_F(ShippedCatalogue, EveryStruckNoteLightsTheKitForItsLimb) {
    QStringList violations;
    forEachLimbLane([&](const ShippedPattern& shipped, const QString& lane, int limb,
                        const QByteArray& bytes) {
        for (const LaneEvent& event : readLane(bytes).events) {
            if (event.isNoteOn() && !kitNotes().value(limb).contains(event.data1))
                violations.append(shipped.where() + ": " + lane +
                                  QStringLiteral(": note %1 at tick %2").arg(event.data1).arg(event.tick));
            // Note 24 is allowed only as the left foot's opening marker. Anywhere else, even on
            // the left foot at a later tick, it is a breach.
            if (event.isNoteOn() && event.data1 == 24 && (limb != 1 || event.tick != 0))
                violations.append(shipped.where() + ": " + lane +
                                  QStringLiteral(": bar marker at tick %1").arg(event.tick));
        }
    });
    expectNoViolations(violations);
}

// The player repeats a bass line every bassLoopBars passes of the groove, so
// the line spans that many passes: bars of a one-bar groove, pairs of bars of
// a two-bar one.
TEST_F(ShippedCatalogue, BassLanesSpanWholePassesOfTheirGroove) {
    QStringList violations;
    for (const ShippedPattern& shipped : patterns) {
        const MIDI& midi = shipped.pattern->midi;
        // A pattern with neither bass bytes nor a loop length has no bass and is skipped. Having
        // one without the other is reported below.
        if (midi.bass.isEmpty() && midi.bassLoopBars == 0)
            continue;
        const QString where = shipped.where() + ": bass: ";
        // Loop lengths from 1 to 8 are accepted.
        if (midi.bassLoopBars < 1 || midi.bassLoopBars > 8)
            violations.append(where + QStringLiteral("%1 bars").arg(midi.bassLoopBars));
        const LaneReading reading = readLane(midi.bass);
        if (!reading.fault.isEmpty() || reading.events.isEmpty()) {
            violations.append(where + (reading.fault.isEmpty() ? QStringLiteral("empty") : reading.fault));
            continue;
        }
        // The bass must end after bassLoopBars passes. For example, a loop of 2 over a two-bar 4/4
        // groove gives 2 * 2 * 4 * 480 = 7680.
        const int loopTicks = static_cast<int>(midi.bassLoopBars * shipped.pattern->bars *
                                               shipped.pattern->beatsPerBar()) *
                              ticksPerBeat;
        if (reading.events.last().tick != loopTicks)
            violations.append(
                where +
                QStringLiteral("ends at tick %1, not %2").arg(reading.events.last().tick).arg(loopTicks));
        for (const LaneEvent& event : reading.events) {
            // Every bass event must be a note-on on channel 5. Velocity-0 releases share that
            // status, so they pass; note-offs and program changes do not.
            if (event.status != 0x95)
                violations.append(where + QStringLiteral("status %1").arg(event.status, 2, 16));
            else if (event.isNoteOn() && (event.data1 < 28 || event.data1 > 67))
                violations.append(where + QStringLiteral("note %1 outside the bass range").arg(event.data1));
        }
        if (const QString open = unreleasedNotes(reading.events); !open.isEmpty())
            violations.append(where + "notes never released: " + open);
    }
    expectNoViolations(violations);
}

TEST_F(ShippedCatalogue, HeadersAreWithinTheProgramsRanges) {
    QStringList violations;
    for (const ShippedPattern& shipped : patterns) {
        const Pattern& pattern = *shipped.pattern;
        if (pattern.tempo < 30 || pattern.tempo > 300)
            violations.append(shipped.where() + QStringLiteral(": tempo %1").arg(pattern.tempo));
        if (pattern.difficulty < 1 || pattern.difficulty > 5)
            violations.append(shipped.where() + QStringLiteral(": difficulty %1").arg(pattern.difficulty));
        // nullopt differs from any int, so an unlisted signature fails the first half, and a
        // listed one fails the second if beatsPerBar() disagrees.
        if (!supportedBeats(pattern.timeSignature) ||
            supportedBeats(pattern.timeSignature) != pattern.beatsPerBar())
            violations.append(shipped.where() + ": time signature '" + pattern.timeSignature + "'");
        if (shipped.genre->identifier == "90Rudiments" && pattern.timeSignature != "4/4")
            violations.append(shipped.where() + ": rudiment in " + pattern.timeSignature);
        if (pattern.info.trimmed().isEmpty())
            violations.append(shipped.where() + ": no description");
        if (pattern.fills) {
            for (const MIDI& fill : *pattern.fills) {
                // Each fill's crash must be exactly two bytes: first byte 57, second byte no more
                // than 127.
                if (fill.crash.size() != 2 || static_cast<unsigned char>(fill.crash[0]) != 57 ||
                    static_cast<unsigned char>(fill.crash[1]) > 127)
                    violations.append(shipped.where() + ": crash " + fill.crash.toHex(' '));
            }
        }
    }
    expectNoViolations(violations);
}

TEST_F(ShippedCatalogue, TechniqueLessonsHaveNoLanes) {
    QStringList violations;
    for (const ShippedPattern& shipped : patterns) {
        // A technique lesson must have default-constructed MIDI and no fills, so even an empty
        // fill list is a breach.
        if (isTechnique(shipped) && (shipped.pattern->midi != MIDI{} || shipped.pattern->fills))
            violations.append(shipped.where());
    }
    expectNoViolations(violations);
}

TEST_F(ShippedCatalogue, IdentifiersArePrefixedAndUnique) {
    QStringList violations;
    QSet<QString> patternIdentifiers;
    QSet<QString> subGenreNames;
    // The first two characters act as an ordering prefix. They may not contain a space, something
    // must follow them, and no slash may appear anywhere.
    const auto prefixed = [](const QString& identifier) {
        return identifier.size() > 2 && !identifier.left(2).contains(' ') && !identifier.contains('/');
    };
    for (const Genre& genre : store->genres) {
        if (!prefixed(genre.identifier))
            violations.append("genre " + genre.identifier);
        for (const SubGenre& subGenre : genre.subGenres) {
            if (!prefixed(subGenre.identifier))
                violations.append("sub-genre " + subGenre.identifier);
            // Sub-genre names must be unique across all genres once the prefix is dropped, so
            // "07Rudiments on the Kit" and "12Rudiments on the Kit" would clash.
            if (subGenreNames.contains(subGenre.identifier.mid(2)))
                violations.append("sub-genre name used twice: " + subGenre.identifier.mid(2));
            subGenreNames.insert(subGenre.identifier.mid(2));
            for (const Pattern& pattern : subGenre.patterns) {
                // A pattern identifier may contain at most one '='.
                if (!prefixed(pattern.identifier) || pattern.identifier.count('=') > 1)
                    violations.append("pattern " + pattern.identifier);
                if (patternIdentifiers.contains(pattern.identifier))
                    violations.append("pattern identifier used twice: " + pattern.identifier);
                patternIdentifiers.insert(pattern.identifier);
            }
        }
    }
    expectNoViolations(violations);
}

// "Funk 5" → "Funk", the name the fill pictures are filed under.
QString fillPictureName(const QString& name) {
    const QStringList words = name.split(' ');
    bool isNumber = false;
    const qlonglong number = words.last().toLongLong(&isNumber);
    const bool digitsOnly =
        std::all_of(words.last().begin(), words.last().end(), [](QChar c) { return c.isDigit(); });
    if (words.size() > 1 && isNumber && digitsOnly && number >= 1)
        return words.mid(0, words.size() - 1).join(' ');
    return name;
}

TEST_F(ShippedCatalogue, PatternsSharingFillPicturesHaveIdenticalFills) {
    QStringList violations;
    QHash<QString, const Pattern*> firstByPicture;
    for (const ShippedPattern& shipped : patterns) {
        if (!shipped.pattern->fills || shipped.pattern->fills->isEmpty())
            continue;
        // A pattern with fills of its own has its pictures under its own name.
        const QString own = shipped.pattern->subGenreName() + "-" + shipped.pattern->name();
        // Own pictures are found by looking for the first fill's picture under the pattern's own
        // name. Failing that, the picture name is the sub-genre identifier plus the name without
        // its number.
        const QString picture = Bundle::pathForResource(own + " f1", "png")
                                    ? own
                                    : shipped.subGenre->identifier + "-" + fillPictureName(shipped.pattern->name());
        // The reference into the hash lets the first pattern for a picture be stored in place.
        // Later ones must then have fills equal to it.
        const Pattern*& first = firstByPicture[picture];
        if (first == nullptr)
            first = shipped.pattern;
        else if (*first->fills != *shipped.pattern->fills)
            violations.append(shipped.where() + ": fills differ from " + first->identifier);
    }
    expectNoViolations(violations);
}

TEST_F(ShippedCatalogue, GenresSitAtTheirFixedPositions) {
    QStringList identifiers;
    for (const Genre& genre : store->genres)
        identifiers.append(genre.identifier);
    // The order matters because other tests address genres by index: 4 for hits, 5 to 7 for
    // exercises, and 0 to 3 for grooves.
    EXPECT_EQ(identifiers, QStringList({"00Rock & Pop", "01Funk & Soul", "02Jazz & Blues", "03Latin & World",
                                        "80Hits", "85Coordination", "90Rudiments", "96Technique"}));
}

TEST_F(ShippedCatalogue, GroovesAreBroadEnough) {
    // Grooves are the first four genres. Bass lines below are also counted in the hits genre at
    // index 4.
    const QList<ShippedPattern> grooves = inGenres(0, 3);
    QSet<QString> subGenres;
    int withFills = 0;
    for (const ShippedPattern& shipped : grooves) {
        subGenres.insert(shipped.subGenre->identifier);
        const qsizetype fills = shipped.pattern->fills ? shipped.pattern->fills->size() : 0;
        withFills += fills >= 2 && fills <= 4 ? 1 : 0;
    }
    int withBass = 0;
    for (const ShippedPattern& shipped : inGenres(0, 4))
        withBass += shipped.pattern->midi.bassLoopBars > 0 ? 1 : 0;
    EXPECT_GE(grooves.size(), 120);
    EXPECT_GE(subGenres.size(), 16);
    // At least half the grooves must have two to four fills. For 120 grooves that means 60 or
    // more.
    EXPECT_GE(withFills * 2, grooves.size()) << withFills << " grooves with two to four fills";
    EXPECT_GE(withBass, 20);
}

TEST_F(ShippedCatalogue, HitsLiveInOneSubGenreAndIncludeTheSnareRuleRecords) {
    // Checked before genres[4] is indexed, so a short genre list fails cleanly instead of reading
    // out of range.
    ASSERT_GE(store->genres.size(), 5);
    const Genre& hits = store->genres[4];
    ASSERT_EQ(hits.subGenres.size(), 1);
    QStringList names;
    for (const Pattern& pattern : hits.subGenres.first().patterns) {
        names.append(pattern.name());
        EXPECT_TRUE(pattern.secondaryName()) << pattern.identifier.toStdString() << " has no secondary name";
    }
    EXPECT_GE(names.size(), 15);
    // Each of these record names must appear among the hit patterns' names.
    for (const QString record : {"Rosanna", "Cold Sweat", "Two Princes", "Soul Vaccination"})
        EXPECT_TRUE(names.contains(record)) << record.toStdString();

    bool funkOneToFive = false;
    for (const Genre& genre : store->genres) {
        for (const SubGenre& subGenre : genre.subGenres) {
            int found = 0;
            // Funk 1 to Funk 5 must all sit in one sub-genre. Two sub-genres holding three and two
            // of them do not count.
            for (int number = 1; number <= 5; ++number) {
                const QString name = QStringLiteral("Funk %1").arg(number);
                found += std::any_of(subGenre.patterns.begin(), subGenre.patterns.end(),
                                     [&name](const Pattern& pattern) { return pattern.name() == name; });
            }
            funkOneToFive = funkOneToFive || found == 5;
        }
    }
    EXPECT_TRUE(funkOneToFive) << "no sub-genre holds Funk 1 to Funk 5";
}

TEST_F(ShippedCatalogue, ExercisesAreComplete) {
    // Asserted first so indexes 5 to 7 below are in range.
    ASSERT_EQ(store->genres.size(), 8);
    const auto count = [](const Genre& genre) {
        qsizetype patterns = 0;
        for (const SubGenre& subGenre : genre.subGenres)
            patterns += subGenre.patterns.size();
        return patterns;
    };
    EXPECT_GE(count(store->genres[5]), 15) << "coordination exercises";
    EXPECT_GE(count(store->genres[6]), 40) << "rudiments";
    EXPECT_GE(count(store->genres[7]), 8) << "technique lessons";
    EXPECT_EQ(store->genres[7].subGenres.size(), 1);
}

TEST_F(ShippedCatalogue, CurriculumHasTheStudiesASeriousStudentGrowsThrough) {
    // At least 360 patterns are required across the whole catalogue, technique lessons included.
    EXPECT_GE(patterns.size(), 360);
    struct Study {
        const char* subGenre;
        qsizetype atLeast;
        bool isPermutation; // ghost-note, bass-drum and hi-hat accent studies count together as well
    };
    // The comping phrases and the trading ideas share one sub-genre: six
    // phrases and two trading patterns at least.
    const Study studies[] = {
        {"07Rudiments on the Kit", 10, false},
        {"08Ghost-Note Studies", 4, true},
        {"09Bass Drum Permutations", 4, true},
        {"10Hi-Hat Accent Permutations", 4, true},
        {"11Bell and Cáscara Independence", 6, false},
        {"12Double Bass Footwork", 5, false},
        {"13Fills in Compound and Odd Meters", 6, false},
        {"06Comping & Trading Fours", 8, false},
        {"07Brush Vocabulary", 3, false},
    };
    qsizetype permutations = 0;
    for (const Study& study : studies) {
        const QString identifier = QString::fromUtf8(study.subGenre);
        // Matching is on the full prefixed identifier, so a study under a different prefix counts
        // as zero.
        const qsizetype found = std::count_if(patterns.begin(), patterns.end(), [&](const ShippedPattern& shipped) {
            return shipped.subGenre->identifier == identifier;
        });
        EXPECT_GE(found, study.atLeast) << study.subGenre;
        // The three permutation studies must reach 12 together. Each can meet its own minimum of 4
        // only if all three are at least 4.
        permutations += study.isPermutation ? found : 0;
    }
    EXPECT_GE(permutations, 12) << "ghost-note, bass-drum and hi-hat accent studies together";
}

} // namespace
