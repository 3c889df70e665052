#include "QuintavoSoundFontRecipe.h"

namespace quintavo {

namespace {

// FluidR3_GM presets the sounds come from.
constexpr SourceSound standardKit{128, 0, 0};
constexpr SourceSound powerKit{128, 16, 0};
constexpr SourceSound brushKit{128, 40, 0};
constexpr SourceSound orchestraKit{128, 48, 0};
constexpr SourceSound fingeredBass{0, 33, 0};

// Attenuations are in the format's centibels, but FluidSynth (like the EMU
// hardware the format comes from) applies 0.4 of the attenuation generator:
// 25 centibels here are 1 dB in what the program plays.
constexpr int centibelsPerDecibel = 25;

// Headroom of the whole kit. Every sound sits this much below what FluidR3
// gives it, so that a busy pattern with every limb, the metronome and the
// bass line on — bass drum, accented snare, hi-hat and crash on one beat —
// still peaks below -1 dB full scale at the program's fixed gain
// (quintavo-level-report measures the catalogue).
constexpr int mixHeadroom = 8 * centibelsPerDecibel;

// Soft variants of a stroke play the same sample 4 dB quieter; velocity
// already makes them soft, so this only keeps them below a normal stroke when
// the lesson writes them at a normal velocity.
constexpr int softStrokeAttenuation = 4 * centibelsPerDecibel;

// FluidR3's standard kit puts its hi-hats and ride about 11 dB below the
// snare; lifting them by 4 dB keeps the time-keeping voice of a groove
// audible without letting it cover the backbeat.
constexpr int timekeeperLift = -4 * centibelsPerDecibel;

Piece piece(int key, SourceSound source, int sourceKey, std::string description, int extraAttenuation = 0,
            std::vector<Generator> overrides = {}, std::vector<Modulator> modulators = {}) {
    source.key = sourceKey;
    return Piece{key,
                 key,
                 source,
                 mixHeadroom + extraAttenuation,
                 std::move(overrides),
                 std::move(modulators),
                 std::move(description),
                 {}};
}

// FluidR3 has one open hi-hat sample, which rings for three seconds. The
// half-open stroke plays it with an envelope that fades it out within two
// seconds, after a short hold that keeps its attack; the lesson's early
// note-off moves the envelope to its release, which fades at the same rate.
// A closed stroke still cuts it faster: FluidSynth ends a choked voice at
// about 100 dB per second.
const std::vector<Generator> halfOpenEnvelope{
    {generator::holdVolEnv, -5186},   // 0.05 s
    {generator::decayVolEnv, 1200},   // 2 s to fall 100 dB
    {generator::sustainVolEnv, 1000}, // fall all the way: 100 dB
    {generator::releaseVolEnv, 1200}, // 2 s to fall 100 dB
};

// The concert snare comes with the orchestra kit's hall: 60 % reverb. In a
// drum kit it gets the 10 % of the other snares.
const std::vector<Generator> kitReverb{{generator::reverbEffectsSend, 100}};

// The click is always played at the same velocity; it replaces the standard
// velocity-to-attenuation modulator with one of no effect, so that its level
// is set here alone: 14 dB below the woodblock's full level, under a normal
// snare stroke, so that it guides without covering the groove.
const std::vector<Modulator> velocityIndependent{{0x0502, generator::initialAttenuation, 0, 0, 0}};
constexpr int clickAttenuation = 14 * centibelsPerDecibel;

// The pieces both hands share, by the note each hand uses for them.
std::vector<Piece> sharedHandPieces(const std::string& hand, int rackTomKey) {
    return {
        piece(38, standardKit, 38, hand + " 38 snare"),
        piece(39, brushKit, 38, hand + " 39 brush tap"),
        piece(41, brushKit, 39, hand + " 41 brush slap"),
        piece(58, brushKit, 40, hand + " 58 brush sweep"),
        piece(42, standardKit, 42, hand + " 42 closed hi-hat", timekeeperLift),
        piece(62, standardKit, 42, hand + " 62 hi-hat tip", timekeeperLift + softStrokeAttenuation),
        // A floor tom, a higher second floor tom and one rack tom: the low
        // floor, high floor and low-mid toms of the standard kit.
        piece(43, standardKit, 41, hand + " 43 floor tom"),
        piece(47, standardKit, 43, hand + " 47 higher floor tom"),
        piece(rackTomKey, standardKit, 47, hand + " " + std::to_string(rackTomKey) + " rack tom"),
    };
}

PresetRecipe leftHand() {
    PresetRecipe preset{"Left Hand Kit", 0, 0, sharedHandPieces("left hand", 45)};
    const std::vector<Piece> own{
        piece(37, standardKit, 37, "left hand 37 cross-stick"),
        // FluidR3 has no rim shot; the power kit's snare is the brightest,
        // most cutting snare it has.
        piece(40, powerKit, 38, "left hand 40 rim shot"),
        // Written at velocity 20 to 45, a ghost note is already soft; the
        // sample plays 1 dB above the snare's so that it stays audible in the
        // ring of the backbeat before it.
        piece(52, standardKit, 38, "left hand 52 ghost note", -1 * centibelsPerDecibel),
        // No buzz stroke either; the concert snare's long wire sustain is
        // the nearest to a pressed stroke.
        piece(60, orchestraKit, 38, "left hand 60 buzz stroke", 0, kitReverb),
    };
    preset.pieces.insert(preset.pieces.begin(), own.begin(), own.end());
    return preset;
}

// Note 24 (the bar marker) and everything else unlisted stays silent. All
// three pedal strokes are in the hi-hat's exclusive class, so closing the
// pedal chokes a foot splash.
PresetRecipe leftFoot() {
    return {
        "Left Foot Kit",
        0,
        1,
        {
            piece(37, standardKit, 44, "left foot 37 pedal chick", timekeeperLift + softStrokeAttenuation),
            piece(44, standardKit, 44, "left foot 44 firm pedal", timekeeperLift),
            piece(46, standardKit, 46, "left foot 46 foot splash", timekeeperLift),
        }};
}

PresetRecipe rightFoot() {
    return {"Right Foot Kit",
            0,
            2,
            {
                piece(36, standardKit, 36, "right foot 36 bass drum"),
                piece(35, standardKit, 36, "right foot 35 feathered bass drum", softStrokeAttenuation),
            }};
}

// Closed, tip, open and half-open hi-hat share the exclusive class of
// FluidR3's hi-hats, so a closed stroke of the right hand chokes its open one.
PresetRecipe rightHand() {
    PresetRecipe preset{"Right Hand Kit", 0, 3, sharedHandPieces("right hand", 0)};
    const std::vector<Piece> own{
        piece(37, powerKit, 38, "right hand 37 rim shot"),
        piece(40, standardKit, 40, "right hand 40 snare accent"),
        piece(61, orchestraKit, 38, "right hand 61 buzz stroke", 0, kitReverb),
        piece(46, standardKit, 46, "right hand 46 open hi-hat", timekeeperLift),
        piece(50, standardKit, 46, "right hand 50 half-open hi-hat", timekeeperLift, halfOpenEnvelope),
        piece(51, standardKit, 51, "right hand 51 ride", timekeeperLift),
        piece(59, standardKit, 59, "right hand 59 ride edge", timekeeperLift),
        piece(53, standardKit, 53, "right hand 53 ride bell", timekeeperLift),
    };
    preset.pieces.insert(preset.pieces.begin(), own.begin(), own.end());
    return preset;
}

// The sounds a drummer can choose for a shaped click answer velocity, so that
// accents stand out and subdivisions sit below the beat. The standard curve
// takes the beat's velocity 70 down by about 10 dB; they sit that much higher
// so the beat is as loud as the plain click.
constexpr int shapedClickAttenuation = clickAttenuation - 10 * centibelsPerDecibel;

// A woodblock stands apart from every drum of the kit, so the click stays
// audible over a busy groove and does not double the count-in's cross-stick.
// The spoken count, "one" to "twelve" on keys 81 to 92, from the words of
// content/sounds/count (tools/spoken_count/make-spoken-count). A voice
// carries less energy in its attack than a woodblock, so it sits 6 dB above
// the shaped click to be heard as clearly.
constexpr int firstCountKey = 81;
const std::vector<std::string> countWords{"one", "two",   "three", "four",   "five",   "six",
                                          "seven", "eight", "nine",  "ten", "eleven", "twelve"};
constexpr int spokenCountLift = -6 * centibelsPerDecibel;

std::vector<OwnSample> spokenCount() {
    std::vector<OwnSample> samples;
    for (const std::string& word : countWords)
        samples.push_back({"count " + word, "count/" + word + ".wav", {}, 0});
    return samples;
}

PresetRecipe metronome() {
    PresetRecipe preset{"Metronome",
                        0,
                        4,
                        {
                            piece(37, standardKit, 76, "metronome 37 click", clickAttenuation, {}, velocityIndependent),
                            piece(76, standardKit, 76, "metronome 76 click, answers velocity", shapedClickAttenuation),
                            piece(77, standardKit, 77, "metronome 77 woodblock", shapedClickAttenuation),
                            piece(56, standardKit, 56, "metronome 56 cowbell", shapedClickAttenuation),
                            piece(42, standardKit, 42, "metronome 42 hi-hat tick",
                                  shapedClickAttenuation + timekeeperLift),
                        }};
    for (std::size_t index = 0; index < countWords.size(); ++index) {
        const int key = firstCountKey + static_cast<int>(index);
        Piece spoken = piece(key, standardKit, key, "metronome " + std::to_string(key) + " spoken " + countWords[index],
                             shapedClickAttenuation + spokenCountLift);
        spoken.ownSample = "count " + countWords[index];
        preset.pieces.push_back(std::move(spoken));
    }
    return preset;
}

PresetRecipe bass() {
    SourceSound source = fingeredBass;
    source.key = 28;
    return {"Fingered Bass", 0, 5, {Piece{28, 67, source, mixHeadroom, {}, {}, "bass 28-67", {}}}};
}

// The crash after a fill is written at velocity 64 (the default) to 110.
// FluidR3 plays its crash well below a snare stroke, and the standard
// velocity curve takes 64 down by a further 10 dB or so: the accent was lost
// in the groove. The crash is lifted 9 dB and answers velocity over half the
// standard range, so that even at 64 its attack stands level with a snare
// stroke and its ring above the groove, while 110 is still the bigger one.
const std::vector<Modulator> gentleVelocity{{0x0502, generator::initialAttenuation, 480, 0, 0}};

PresetRecipe crash() {
    return {"Crash",
            128,
            0,
            {piece(57, standardKit, 57, "crash 57", -9 * centibelsPerDecibel, {}, gentleVelocity)}};
}

} // namespace

SoundFontRecipe quintavoSoundFontRecipe() {
    SoundFontRecipe recipe;
    recipe.info = {
        {"isng", "EMU8000"},
        {"INAM", "Quintavo Drums"},
        {"IENG", "Frank Wen (FluidR3_GM samples)"},
        {"IPRD", "Quintavo"},
        {"ICOP", "Samples: Copyright 2000-2002, 2008 Frank Wen; 2008 Toby Smithe. MIT License."},
        {"ICMT", "Drum kits for the four limbs, a metronome click and a fingered bass for Quintavo, taken "
                 "from the FluidR3_GM sound font by Frank Wen (Debian package fluid-soundfont-gm) under "
                 "the MIT License. See quintavo-sf2-LICENSE.txt. The spoken count was synthesized with "
                 "eSpeak NG 1.51 (voice en-us)."},
        {"ISFT", "quintavo-soundfont-builder"},
    };
    recipe.presets = {leftHand(), leftFoot(), rightFoot(), rightHand(), metronome(), bass(), crash()};
    recipe.ownSamples = spokenCount();
    return recipe;
}

} // namespace quintavo
