/*
 * Tests for the metronome click options. Each test builds tiny one-bar lanes with lanes(), runs
 * them through MidiGenerator::generate via generate(), and parses the result with the test reader
 * in read(). clicks() and barStates() then pull the metronome track apart into single note-ons and
 * per-bar states, and the tests compare these with hand-counted ticks, velocities and notes. The
 * areas covered are: byte-identical defaults (checked by SHA-1), validation messages, name round
 * trips, accents and subdivisions, sounds, the spoken count, level scaling, gaps, and seeded
 * random mutes checked against ClickPlan.
 */
#include "sound/ClickOptions.h"
#include "sound/MidiGenerator.h"

#include "StandardMidiFileReader.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace quintavo {
namespace {

using test::MidiEvent;
using test::StandardMidiFile;

// Every tick figure below counts in these units, so a 4/4 bar is 4 × 480 = 1920 ticks, the number
// the gap and mute tests write out.
constexpr qint64 ticksPerBeat = 480;
constexpr int metronomeTrack = 5; // file track index: meta, four limbs, metronome, bass

// Builds one lane as raw track events. The note starts at delta 0 with velocity 0x40 and ends
// after `ticks` with velocity 0, so it spans the whole lane. The delta is written as a MIDI
// variable-length quantity, most significant group first.
QByteArray lane(quint8 status, quint8 note, qint64 ticks) {
    QByteArray bytes;
    bytes.append(char(0)).append(static_cast<char>(status)).append(static_cast<char>(note)).append(char(0x40));
    // Trace for ticks 1920 = 15 × 128 + 0: the low group gives 0x00, then 15 is prepended with its
    // continuation bit as 0x8F, so the delta reads 8F 00.
    QByteArray delta(1, static_cast<char>(ticks & 0x7F));
    for (qint64 rest = ticks >> 7; rest > 0; rest >>= 7)
        delta.prepend(static_cast<char>(0x80 | (rest & 0x7F)));
    bytes.append(delta);
    // The release reuses the note-on status with velocity 0, the form clicks() has to tell apart
    // from a silent click.
    bytes.append(static_cast<char>(status)).append(static_cast<char>(note)).append(char(0));
    return bytes;
}

// One bar per lane; the right hand opens with the three-byte event a crash
// goes behind.
MIDI lanes(qint64 beats, quint8 shift = 0) {
    // With 4 beats a bar is 1920 ticks; every limb lane is one bar long.
    const qint64 bar = beats * ticksPerBeat;
    MIDI midi;
    // Status bytes 0x90 to 0x93 put the four limbs on MIDI channels 0 to 3, and the bass goes on
    // channel 5. `shift` moves three of the limb notes, so a fill made with shift 2 differs in its
    // bytes from the groove.
    midi.leftHand = lane(0x90, 0x26 + shift, bar);
    midi.leftFoot = lane(0x91, 0x18, bar);
    midi.rightFoot = lane(0x92, 0x24 + shift, bar);
    midi.rightHand = QByteArray::fromHex("00C303") + lane(0x93, 0x2A + shift, bar);
    // The bass lane spans two bars, which matches bassLoopBars = 2.
    midi.bass = lane(0x95, 0x28, 2 * bar);
    midi.bassLoopBars = 2;
    midi.crash = QByteArray::fromHex("3940");
    return midi;
}

// Parses generated bytes. On a parse failure it records a non-fatal failure and returns an empty
// file, so the calling test carries on. Tracks 2 up to the second to last are each compared with
// track 1, which leaves the last track, the bass, out of the length check.
StandardMidiFile read(const QByteArray& bytes) {
    QString error;
    const std::optional<StandardMidiFile> file = test::readStandardMidiFile(bytes, &error);
    if (!file) {
        ADD_FAILURE() << "not a readable MIDI file: " << error.toStdString();
        return {};
    }
    // Every track, the metronome's too, must end on the same bar line.
    for (qsizetype track = 2; track < file->tracks.size() - 1; ++track)
        EXPECT_EQ(file->tracks[track].lengthInTicks, file->tracks[1].lengthInTicks) << "track " << track;
    // The metronome must also end on a whole beat: a length of 1920 passes, while 1930 would not.
    EXPECT_EQ(file->tracks[metronomeTrack].lengthInTicks % ticksPerBeat, 0);
    return *file;
}

// One metronome note-on as read back; velocity 0 marks a silent click that still holds its place
// in time.
struct Click {
    qint64 tick;
    int note;
    int velocity;
};

// The metronome's note-ons (silent ones too), from the first tick on.
std::vector<Click> clicks(const StandardMidiFile& file, qint64 from = 0, qint64 to = -1) {
    std::vector<Click> found;
    // Maps each note to the tick of its latest onset, so that a later velocity-0 event can be
    // recognised as that onset's release.
    std::map<int, qint64> sounding;
    for (const MidiEvent& event : file.tracks[metronomeTrack].events) {
        // kind() 0x90 keeps note-ons on any channel; controllers and all other events are skipped.
        if (event.kind() != 0x90)
            continue;
        const int note = static_cast<quint8>(event.data[0]);
        const int velocity = static_cast<quint8>(event.data[1]);
        // A release at the tick of the next click is no click of its own.
        if (velocity == 0 && sounding.count(note) != 0 && sounding[note] != event.tick) {
            sounding.erase(note);
            continue;
        }
        // Recording the onset, silent clicks included, lets this click's own later release be
        // dropped.
        sounding[note] = event.tick;
        // The window is half-open, [from, to), and a negative `to` leaves it open to the end of
        // the track.
        if (event.tick >= from && (to < 0 || event.tick < to))
            found.push_back({event.tick, note, velocity});
    }
    return found;
}

// Builds a whole file from lanes(beats) with only the time signature and click options set, no
// fill and loop code 2. The other style fields keep their defaults.
QByteArray generate(const ClickOptions& click, qint64 beats = 4, const QString& signature = QString(),
                    bool countIn = true, qint64 tempo = 120) {
    MidiFileStyle style;
    style.timeSignature = signature;
    style.click = click;
    return MidiGenerator::generate(lanes(beats), countIn, beats, tempo, std::nullopt, 2, style);
}

// ---------------------------------------------------------------------------
// The defaults

// The defaults write the very bytes the program wrote before the click could
// be shaped: digests taken from that generator, for lesson, fills and
// single-pass files, quiet families and stated signatures.
TEST(ClickOptionsDefaults, WriteTheBytesOfTheUnshapedClick) {
    // Each case fixes every input the generator takes plus the SHA-1 of the whole file, so a
    // changed byte anywhere in the file breaks the match, not only one in the metronome.
    struct Case {
        qint64 beats;
        qint64 tempo;
        bool countIn;
        bool withFill;
        qint64 loopCode;
        const char* signature;
        int familyLevel;
        const char* sha1;
    };
    const std::vector<Case> cases{
        {4, 120, true, false, 2, "4/4", 127, "6f01882f3d7c25630dfcd49eb786d26bada0ab58"},
        {4, 100, false, false, 2, "", 127, "050de0c4078f47ab8f073ba5cfe061b2f33c8d90"},
        {3, 90, true, false, 2, "3/4", 64, "0abfc2e97cbb3a2c120292247785aa36035884a8"},
        {7, 180, true, false, 2, "7/8", 127, "0c903b1ce8ef77af9a40499fb90ee035713822f2"},
        {2, 60, true, false, 2, "6/8", 100, "1af209453f8566323acbb451598652a3e51bde08"},
        {4, 90, true, true, 3, "4/4", 127, "d440707a42566ef797edf5bd1d87d8d305d51a99"},
        {4, 150, true, true, 1, "", 127, "c310be8316e0992b1b2f9a48d202987658eb19cd"},
        {4, 120, true, false, 0, "4/4", 127, "17bd87cd64552df37a199ba7b0bbb16f5fd387e0"},
    };
    for (const Case& c : cases) {
        const MIDI groove = lanes(c.beats);
        // The fill is built from lanes shifted by two notes, so its bytes differ from the
        // groove's.
        const std::optional<MIDI> fill = c.withFill ? std::optional<MIDI>(lanes(c.beats, 2)) : std::nullopt;
        MidiFileStyle style;
        style.timeSignature = QString::fromLatin1(c.signature);
        style.clickLevel = c.familyLevel;
        // Options set explicitly to their defaults: the digests pin down that an unshaped click
        // adds nothing to the file.
        style.click = ClickOptions{};
        const QByteArray bytes =
            MidiGenerator::generate(groove, c.countIn, c.beats, c.tempo, fill, c.loopCode, style);
        // Comparing hex strings makes a mismatch print both digests.
        EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toStdString(),
                  std::string(c.sha1))
            << c.beats << " beats at " << c.tempo << ", loop code " << c.loopCode;
    }
}

// ---------------------------------------------------------------------------
// Validation

TEST(ClickOptionsValidation, RefusesWhatCannotBePlayedWithAReason) {
    struct Case {
        const char* what;
        ClickOptions options;
        const char* reason; // empty: accepted
    };
    // Starts from the defaults and applies one change, so each case differs from an accepted set
    // of options in only the field it names.
    const auto with = [](auto change) {
        ClickOptions options;
        change(options);
        return options;
    };
    // Accepted ranges as the cases show them: gap counts of 1 to 16 each once either is set, 10 to
    // 50 % mutes, and a level of 10 to 100 %. Enum values cast from 9 stand outside every named
    // value. The "gap too long" lambda uses the comma operator, so both fields are set.
    const std::vector<Case> cases{
        {"defaults", ClickOptions{}, ""},
        {"gap of 0 bars on", with([](ClickOptions& o) { o.gapOffBars = 2; }),
         "A gap needs at least one bar with the click and one without."},
        {"gap of 0 bars off", with([](ClickOptions& o) { o.gapOnBars = 2; }),
         "A gap needs at least one bar with the click and one without."},
        {"gap 2 on 2 off", with([](ClickOptions& o) { o.gapOnBars = o.gapOffBars = 2; }), ""},
        {"gap too long", with([](ClickOptions& o) { o.gapOnBars = 1, o.gapOffBars = 17; }),
         "A gap lasts at most 16 bars on and 16 off."},
        {"100 % mutes", with([](ClickOptions& o) { o.randomMutePercent = 100; }),
         "Random mutes take 10 to 50 % of the beats or bars."},
        {"5 % mutes", with([](ClickOptions& o) { o.randomMutePercent = 5; }),
         "Random mutes take 10 to 50 % of the beats or bars."},
        {"10 % mutes", with([](ClickOptions& o) { o.randomMutePercent = 10; }), ""},
        {"50 % mutes", with([](ClickOptions& o) { o.randomMutePercent = 50; }), ""},
        {"level 0", with([](ClickOptions& o) { o.levelPercent = 0; }),
         "The click level must be between 10 and 100 %."},
        {"level 101", with([](ClickOptions& o) { o.levelPercent = 101; }),
         "The click level must be between 10 and 100 %."},
        {"unknown sound", with([](ClickOptions& o) { o.sound = static_cast<ClickOptions::Sound>(9); }),
         "Unknown click sound."},
        {"unknown subdivision",
         with([](ClickOptions& o) { o.subdivision = static_cast<ClickOptions::Subdivision>(9); }),
         "Unknown subdivision."},
    };
    // problem() yields an empty optional when the options are accepted; value_or maps that to an
    // empty string to match the accepted cases' "".
    for (const Case& c : cases)
        EXPECT_EQ(c.options.problem().value_or(QString()).toStdString(), std::string(c.reason)) << c.what;
}

TEST(ClickOptionsNames, ReadBackWhatTheyWrite) {
    // Round trip: every listed name must parse back to a value whose name is the same string, so
    // the name lists and the parsers agree.
    for (const QString& name : ClickOptions::soundNames())
        EXPECT_EQ(ClickOptions::name(*ClickOptions::soundNamed(name)), name);
    for (const QString& name : ClickOptions::subdivisionNames())
        EXPECT_EQ(ClickOptions::name(*ClickOptions::subdivisionNamed(name)), name);
    // An unknown name yields an empty result, which tests false.
    EXPECT_FALSE(ClickOptions::soundNamed(QStringLiteral("gong")));
    EXPECT_FALSE(ClickOptions::subdivisionNamed(QStringLiteral("quintuplets")));
}

// ---------------------------------------------------------------------------
// The shapes, read from the file

// Ticks and velocities of the clicks of the first bar after the count-in.
TEST(ClickShape, AccentsAndSubdivisionsPlaceTheirClicks) {
    struct Case {
        const char* what;
        qint64 beats;
        const char* signature;
        bool accent;
        ClickOptions::Subdivision subdivision;
        std::vector<std::pair<qint64, int>> clicks; // tick in the bar, velocity
    };
    using S = ClickOptions::Subdivision;
    // Velocities read 110 for an accented beat, 70 for a plain one and 40 for a subdivision tick.
    // For example, eighths in 2/4 put beats at 0 and 480 at 70 and the ticks between them at 240
    // and 720 at 40. In 7/8 the groups 2+2+3 begin at 0, 2 × 480 = 960 and 4 × 480 = 1920.
    const std::vector<Case> cases{
        {"4/4 accent", 4, "4/4", true, S::quarters, {{0, 110}, {480, 70}, {960, 70}, {1440, 70}}},
        {"6/8 accent: first beat only", 2, "6/8", true, S::quarters, {{0, 110}, {480, 70}}},
        {"7/8 accent 2+2+3", 7, "7/8", true, S::quarters,
         {{0, 110}, {480, 70}, {960, 110}, {1440, 70}, {1920, 110}, {2400, 70}, {2880, 70}}},
        {"5/4 accent 3+2", 5, "5/4", true, S::quarters, {{0, 110}, {480, 70}, {960, 70}, {1440, 110}, {1920, 70}}},
        {"eighths, softer off-beats", 2, "2/4", false, S::eighths, {{0, 70}, {240, 40}, {480, 70}, {720, 40}}},
        {"triplets", 1, "1/4", false, S::triplets, {{0, 70}, {160, 40}, {320, 40}}},
        {"sixteenths with accent", 1, "1/4", true, S::sixteenths, {{0, 110}, {120, 40}, {240, 40}, {360, 40}}},
        {"9/8 groups 3+3+3 on dotted quarters", 3, "9/8", false, S::meterGroups, {{0, 70}, {480, 70}, {960, 70}}},
        {"7/8 groups 2+2+3", 7, "7/8", false, S::meterGroups, {{0, 70}, {960, 70}, {1920, 70}}},
        {"5/8 counted in four: groups are beats", 4, "5/8", false, S::meterGroups,
         {{0, 70}, {480, 70}, {960, 70}, {1440, 70}}},
    };
    for (const Case& c : cases) {
        ClickOptions options;
        options.accent = c.accent;
        options.subdivision = c.subdivision;
        const StandardMidiFile file = read(generate(options, c.beats, QString::fromLatin1(c.signature)));
        // The count-in is one bar as long as the body's, so the first body bar spans [beats × 480,
        // 2 × beats × 480), which is 1920 to 3840 in 4/4.
        const qint64 barStart = c.beats * ticksPerBeat; // after the count-in
        std::vector<std::pair<qint64, int>> heard;
        for (const Click& click : clicks(file, barStart, 2 * barStart))
            heard.emplace_back(click.tick - barStart, click.velocity);
        EXPECT_EQ(heard, c.clicks) << c.what;
        // The count-in bar is shaped like every other.
        std::vector<std::pair<qint64, int>> countIn;
        for (const Click& click : clicks(file, 0, barStart))
            countIn.emplace_back(click.tick, click.velocity);
        EXPECT_EQ(countIn, c.clicks) << c.what << " (count-in)";
    }
}

TEST(ClickShape, EachSoundHasItsOwnNote) {
    struct Case {
        ClickOptions::Sound sound;
        bool accent;
        int note;
    };
    using S = ClickOptions::Sound;
    // With accent on, the click sound must use note 76 for every click, accented or not, since
    // each click in the file is checked against the case's single note.
    for (const Case& c : std::vector<Case>{{S::click, false, 37},
                                           {S::click, true, 76},
                                           {S::woodblock, false, 77},
                                           {S::cowbell, false, 56},
                                           {S::hiHatTick, true, 42}}) {
        ClickOptions options;
        options.sound = c.sound;
        options.accent = c.accent;
        options.levelPercent = 99; // shaped even where the sound alone is the default
        // Checks every click in the file, the count-in included; ASSERT_EQ stops at the first
        // wrong note.
        for (const Click& click : clicks(read(generate(options))))
            ASSERT_EQ(click.note, c.note) << ClickOptions::name(c.sound).toStdString();
    }
}

// The spoken count says each beat's number on its beat, each group afresh in
// an odd meter counted in its own beats, and lets the subdivisions tick
// softly on the click's twin between the words; the count-in counts too.
TEST(ClickShape, SpokenCountFollowsTheBarsBeatsAndGroups) {
    struct Case {
        qint64 beats;
        const char* signature;
        ClickOptions::Subdivision subdivision;
        std::vector<int> counts; // per click of a bar; 0: a soft tick between the words
    };
    using D = ClickOptions::Subdivision;
    // Odd meters counted in their own beats split into groups, each counted from 1: 7/8 as 2+2+3,
    // 5/4 as 3+2, 7/4 as 4+3. With meter groups, each group gets one word.
    for (const Case& c : std::vector<Case>{{4, "4/4", D::quarters, {1, 2, 3, 4}},
                                           {7, "7/8", D::quarters, {1, 2, 1, 2, 1, 2, 3}},
                                           {5, "5/4", D::quarters, {1, 2, 3, 1, 2}},
                                           {7, "7/4", D::quarters, {1, 2, 3, 4, 1, 2, 3}},
                                           {2, "6/8", D::quarters, {1, 2}},
                                           {3, "3/4", D::eighths, {1, 0, 2, 0, 3, 0}},
                                           {7, "7/8", D::meterGroups, {1, 2, 3}}}) {
        SCOPED_TRACE(std::string(c.signature) + " " + ClickOptions::name(c.subdivision).toStdString());
        ClickOptions options;
        options.sound = ClickOptions::Sound::spokenCount;
        options.subdivision = c.subdivision;
        const StandardMidiFile file = read(generate(options, c.beats, QString::fromLatin1(c.signature)));
        const qint64 bar = c.beats * ticksPerBeat;
        // Both the count-in at tick 0 and the first body bar must give the same list.
        for (qint64 start : {qint64{0}, bar}) {
            std::vector<int> counts;
            for (const Click& click : clicks(file, start, start + bar)) {
                // firstSpokenCountNote maps to 1, the note above it to 2, and so on; the off-beat
                // note maps to 0 and must sound softer than a plain beat's 70.
                counts.push_back(click.note == spokenCountOffBeatNote ? 0 : click.note - firstSpokenCountNote + 1);
                if (click.note == spokenCountOffBeatNote) {
                    EXPECT_LT(click.velocity, 70);
                }
            }
            EXPECT_EQ(counts, c.counts) << (start == 0 ? "count-in" : "first bar");
        }
    }
}

TEST(ClickShape, LevelScalesTheFamilysExpression) {
    struct Case {
        int family;
        int percent;
        int expression; // -1: no expression event
    };
    // The expression is the family level times the percentage: 127 × 50 % = 63.5 is expected as
    // 64, 64 × 50 % = 32, and 20 × 10 % = 2. The full family at 100 % writes no event, yet 64 at
    // 100 % still writes 64.
    for (const Case& c : std::vector<Case>{{127, 100, -1}, {127, 50, 64}, {64, 50, 32}, {64, 100, 64}, {20, 10, 2}}) {
        ClickOptions options;
        options.levelPercent = c.percent;
        MidiFileStyle style;
        style.clickLevel = c.family;
        style.click = options;
        const StandardMidiFile file = read(MidiGenerator::generate(lanes(4), true, 4, 120, std::nullopt, 2, style));
        int expression = -1;
        // Controller 11 on status 0xB4, that is channel 4; if several occur, the last one is kept.
        for (const MidiEvent& event : file.tracks[metronomeTrack].events)
            if (event.status == 0xB4 && event.data[0] == 0x0B)
                expression = static_cast<quint8>(event.data[1]);
        EXPECT_EQ(expression, c.expression) << c.family << " at " << c.percent << " %";
    }
}

// Velocity of each body bar's clicks: 0 when the whole bar is silent, 1 when
// every click sounds, 2 when only some do.
std::vector<int> barStates(const StandardMidiFile& file, qint64 beats, qint64 bars) {
    std::vector<int> states;
    const qint64 barTicks = beats * ticksPerBeat;
    // Bar 0 is the count-in, so body bars run from 1 to `bars`, and index 0 of the result is file
    // bar 1.
    for (qint64 bar = 1; bar <= bars; ++bar) {
        int sounding = 0;
        const std::vector<Click> inBar = clicks(file, bar * barTicks, (bar + 1) * barTicks);
        for (const Click& click : inBar)
            sounding += click.velocity > 0 ? 1 : 0;
        // A bar with no clicks at all also counts as 0, the same as a bar whose clicks are all
        // silent.
        states.push_back(sounding == 0 ? 0 : sounding == static_cast<int>(inBar.size()) ? 1 : 2);
    }
    return states;
}

TEST(ClickGaps, SilenceTheOffBarsAndKeepTheirTime) {
    ClickOptions options;
    options.gapOnBars = 2;
    options.gapOffBars = 1;
    const StandardMidiFile file = read(generate(options));
    // Two bars on and one off, repeating from the first body bar: bars 1 and 2 sound, bar 3 is
    // silent, and so on.
    EXPECT_EQ(barStates(file, 4, 7), (std::vector<int>{1, 1, 0, 1, 1, 0, 1}));
    // Without the band option the band's level never changes.
    for (const MidiEvent& event : file.tracks[metronomeTrack].events)
        EXPECT_NE(event.kind(), 0xB0) << "at tick " << event.tick;
    // A silent bar's clicks still keep the beat's place in time.
    EXPECT_EQ(clicks(file, 3 * 1920, 4 * 1920).size(), 4U);
}

// The band falls silent one tick before each off bar and comes back one tick
// before the next on bar, on every channel it plays; the bar marker's notes
// stay in the left foot's lane, so the marker and the kit keep running.
TEST(ClickGaps, SilentBandLowersEveryBandChannelForTheOffBars) {
    ClickOptions options;
    options.gapOnBars = 1;
    options.gapOffBars = 2;
    options.bandSilentInGaps = true;
    const QByteArray bytes = generate(options);
    const StandardMidiFile file = read(bytes);
    // Events sharing a tick stay in file order, so the comparisons below also fix the channel
    // order.
    std::map<qint64, std::vector<std::pair<int, int>>> changes; // tick → (channel, level)
    for (const MidiEvent& event : file.tracks[metronomeTrack].events)
        if (event.kind() == 0xB0 && event.data[0] == 0x0B)
            changes[event.tick].emplace_back(event.channel(), static_cast<quint8>(event.data[1]));
    // Channels 0 to 3 and 5 are the lanes' channels; channel 9 gets the same change.
    const std::vector<std::pair<int, int>> silent{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 0}, {9, 0}};
    const std::vector<std::pair<int, int>> back{{0, 127}, {1, 127}, {2, 127}, {3, 127}, {5, 127}, {9, 127}};
    // Body bar 1 (tick 2 × 1920, after the count-in) is the first off bar.
    ASSERT_GE(changes.size(), 2U);
    // With one bar on and two off, the body's first bar (1920 to 3840) sounds and the next two are
    // off. The drop lands at 3839, and the return lands at 7679, one tick ahead of the bar at
    // 7680.
    EXPECT_EQ(changes.begin()->first, 2 * 1920 - 1);
    EXPECT_EQ(changes.begin()->second, silent);
    EXPECT_EQ(std::next(changes.begin())->first, 4 * 1920 - 1);
    EXPECT_EQ(std::next(changes.begin())->second, back);
    // The marker notes are all still there.
    qint64 markers = 0;
    // Note 0x18 is the note lanes() gives the left foot; its sounding onsets on track 2 are the
    // marker notes being counted.
    for (const MidiEvent& event : file.tracks[2].events)
        markers += event.kind() == 0x90 && event.data[0] == 0x18 && event.data[1] != 0 ? 1 : 0;
    // One marker per bar after the count-in: (length − 1920) / 1920.
    EXPECT_EQ(markers, (file.tracks[2].lengthInTicks - 1920) / 1920);
}

TEST(ClickRandomMutes, MuteTheChosenShareRepeatablyBySeed) {
    struct Case {
        ClickOptions::MuteUnit unit;
        int percent;
    };
    for (const Case& c : std::vector<Case>{{ClickOptions::MuteUnit::bars, 10},
                                           {ClickOptions::MuteUnit::bars, 50},
                                           {ClickOptions::MuteUnit::beats, 30}}) {
        ClickOptions options;
        options.randomMutePercent = c.percent;
        options.randomMuteUnit = c.unit;
        options.randomMuteSeed = 7;
        const QByteArray bytes = generate(options);
        // The two generations are compared byte for byte, so any difference in seed handling
        // shows.
        EXPECT_EQ(bytes, generate(options)) << "the same seed repeats the take";
        options.randomMuteSeed = 8;
        EXPECT_NE(bytes, generate(options)) << "another seed mutes other beats";
        const StandardMidiFile file = read(bytes);
        // Half an hour at 120 in 4/4: 900 body bars.
        const std::vector<Click> all = clicks(file, 1920);
        // 900 bars × 4 clicks = 3600, silent clicks included, because muting keeps them in place.
        ASSERT_EQ(all.size(), 3600U);
        double muted = 0;
        for (const Click& click : all)
            muted += click.velocity == 0 ? 1 : 0;
        // The muted share must fall within 5 points of the asked share: at 50 % anything from 45 %
        // to 55 % passes.
        EXPECT_NEAR(muted / static_cast<double>(all.size()), c.percent / 100.0, 0.05);
        const std::vector<int> states = barStates(file, 4, 900);
        EXPECT_EQ(states.front(), 1) << "the first bar after the count-in always clicks";
        if (c.unit == ClickOptions::MuteUnit::bars) {
            // A bar state of 2 means a bar with both sounding and silent clicks; with whole-bar
            // muting there must be none.
            EXPECT_EQ(std::count(states.begin(), states.end(), 2), 0) << "bars fall silent whole";
        }
        // The plan the scoring asks says the same as the file.
        options.randomMuteSeed = 7;
        // The seed is reset to 7 so the plan describes `bytes`. Its bar 0 is compared with
        // states[0], the first body bar, so the plan counts bars from after the count-in.
        const ClickPlan samePlan(options, 4, QString());
        for (qint64 bar = 0; bar < 900; ++bar)
            ASSERT_EQ(samePlan.isBarSilent(bar), states[static_cast<std::size_t>(bar)] == 0) << bar;
    }
}

} // namespace
} // namespace quintavo
