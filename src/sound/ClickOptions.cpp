/*
 * Turns ClickOptions into playable facts. It checks the options, maps each enum to and from the
 * names the store and command line spell, and picks the metronome note. It also builds a ClickPlan
 * that says which clicks of each body bar sound. All name lookups scan three small tables, so each
 * name stays paired with its enum in one place. ClickPlan keeps a copy of the options, the bar's
 * beat count and the metre groups. silentBeats combines the gap cycle with random mutes, drawn by
 * a stateless hash of seed and position, so the generator and scoring agree without sharing state.
 */
#include "ClickOptions.h"

#include "catalogue/Pattern.h"

#include <array>
#include <utility>

namespace quintavo {

namespace {

// Ticks in one beat, used to size a metre's group unit: a bar of 4 beats is 4 × 480 = 1920 ticks.
constexpr qint64 ticksPerBeat = 480;

// Linear scan from value to text; a value missing from the table gives an empty string.
template <class Enum, std::size_t N>
QString nameIn(const std::array<std::pair<Enum, const char*>, N>& table, Enum value) {
    for (const auto& [entry, text] : table)
        if (entry == value)
            return QString::fromLatin1(text);
    return {};
}

// Exact, case-sensitive match from text to value; nullopt when no entry matches.
template <class Enum, std::size_t N>
std::optional<Enum> valueIn(const std::array<std::pair<Enum, const char*>, N>& table, const QString& name) {
    for (const auto& [entry, text] : table)
        if (name == QLatin1String(text))
            return entry;
    return std::nullopt;
}

template <class Enum, std::size_t N>
QStringList namesIn(const std::array<std::pair<Enum, const char*>, N>& table) {
    QStringList names;
    for (const auto& entry : table)
        names << QString::fromLatin1(entry.second);
    return names;
}

// These spellings differ from the enum names (quarters is "quarter", meterGroups is "groups"), and
// they, not the enum, are what the store and command line read back.
constexpr std::array<std::pair<ClickOptions::Subdivision, const char*>, 5> subdivisionTable{{
    {ClickOptions::Subdivision::quarters, "quarter"},
    {ClickOptions::Subdivision::eighths, "eighths"},
    {ClickOptions::Subdivision::triplets, "triplets"},
    {ClickOptions::Subdivision::sixteenths, "sixteenths"},
    {ClickOptions::Subdivision::meterGroups, "groups"},
}};

constexpr std::array<std::pair<ClickOptions::Sound, const char*>, 5> soundTable{{
    {ClickOptions::Sound::click, "click"},
    {ClickOptions::Sound::woodblock, "woodblock"},
    {ClickOptions::Sound::cowbell, "cowbell"},
    {ClickOptions::Sound::hiHatTick, "hihat"},
    {ClickOptions::Sound::spokenCount, "count"},
}};

constexpr std::array<std::pair<ClickOptions::MuteUnit, const char*>, 2> muteUnitTable{{
    {ClickOptions::MuteUnit::beats, "beats"},
    {ClickOptions::MuteUnit::bars, "bars"},
}};

// A stateless draw per beat or bar: the generator and the scoring ask the
// same question in any order and get the same answer, so the seed alone
// repeats a take.
double draw(quint32 seed, quint64 index) {
    // The seed fills the high 32 bits and the position the low ones, so distinct (seed, index)
    // pairs give distinct inputs while index stays below 2^32.
    quint64 z = (static_cast<quint64>(seed) << 32) + index + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The top 53 bits become a double in [0, 1): 53 bits fit a double's mantissa exactly, so 1.0
    // is never reached.
    return static_cast<double>(z >> 11) / static_cast<double>(1ULL << 53);
}

} // namespace

// The checks run in a fixed order, and only the first problem found is reported.
std::optional<QString> ClickOptions::problem() const {
    if (levelPercent < minimumLevelPercent || levelPercent > 100)
        return QStringLiteral("The click level must be between %1 and 100 %.").arg(minimumLevelPercent);
    // A gap is judged whenever either count is set, so 3 on and 0 off is refused rather than read
    // as no gap.
    if (gapOnBars != 0 || gapOffBars != 0) {
        if (gapOnBars < 1 || gapOffBars < 1)
            return QStringLiteral("A gap needs at least one bar with the click and one without.");
        if (gapOnBars > maximumGapBars || gapOffBars > maximumGapBars)
            return QStringLiteral("A gap lasts at most %1 bars on and %1 off.").arg(maximumGapBars);
    }
    // 0 means no random mutes and passes; any other value must lie between the minimum and maximum
    // shares.
    if (randomMutePercent != 0 &&
        (randomMutePercent < minimumRandomMutePercent || randomMutePercent > maximumRandomMutePercent))
        return QStringLiteral("Random mutes take %1 to %2 % of the beats or bars.")
            .arg(minimumRandomMutePercent)
            .arg(maximumRandomMutePercent);
    // Round-trips each enum through its name, which catches a value that has no entry in its
    // table.
    if (!subdivisionNamed(name(subdivision)))
        return QStringLiteral("Unknown subdivision.");
    if (!soundNamed(name(sound)))
        return QStringLiteral("Unknown click sound.");
    if (!muteUnitNamed(name(randomMuteUnit)))
        return QStringLiteral("Random mutes take beats or bars.");
    return std::nullopt;
}

QString ClickOptions::name(Subdivision subdivision) {
    return nameIn(subdivisionTable, subdivision);
}

QString ClickOptions::name(Sound sound) {
    return nameIn(soundTable, sound);
}

QString ClickOptions::name(MuteUnit unit) {
    return nameIn(muteUnitTable, unit);
}

std::optional<ClickOptions::Subdivision> ClickOptions::subdivisionNamed(const QString& name) {
    return valueIn(subdivisionTable, name);
}

std::optional<ClickOptions::Sound> ClickOptions::soundNamed(const QString& name) {
    return valueIn(soundTable, name);
}

std::optional<ClickOptions::MuteUnit> ClickOptions::muteUnitNamed(const QString& name) {
    return valueIn(muteUnitTable, name);
}

QStringList ClickOptions::subdivisionNames() {
    return namesIn(subdivisionTable);
}

QStringList ClickOptions::soundNames() {
    return namesIn(soundTable);
}

int clickNote(const ClickOptions& options) {
    switch (options.sound) {
    case ClickOptions::Sound::woodblock:
        return 77;
    case ClickOptions::Sound::cowbell:
        return 56;
    case ClickOptions::Sound::hiHatTick:
        return 42;
    case ClickOptions::Sound::spokenCount:
        // By the header's constants this is 81 - 1 + 1 = 81, the note for "one".
        return spokenCountNote(1);
    case ClickOptions::Sound::click:
        break;
    }
    // The present click sounds at one level whatever its velocity; accents
    // and softer subdivisions need its twin that answers velocity.
    const bool levelsDiffer = options.accent || options.subdivision != ClickOptions::Subdivision::quarters;
    // Example: no accent with quarters keeps 37; an accent, or any other subdivision, gives 76.
    return levelsDiffer ? 76 : 37;
}

// Reads the numbers on each side of the slash. Example: "6/8" with beatsPerBar 2, where
// quintavo::beatsPerBar agrees, passes because 6 % 2 == 0; it is neither 5 nor 7, and 8 with 6 % 3
// == 0 gives two groups of 3.
QList<int> standardMeterGroups(const QString& timeSignature, qint64 beatsPerBar) {
    const qsizetype slash = timeSignature.indexOf(QLatin1Char('/'));
    bool numeratorRead = false;
    bool denominatorRead = false;
    const int numerator = timeSignature.left(slash).toInt(&numeratorRead);
    const int denominator = timeSignature.mid(slash + 1).toInt(&denominatorRead);
    // The signature must be what the bar counts: 5/8 is not in the table of
    // beats and is counted in four, which its groups cannot share.
    if (slash < 0 || !numeratorRead || !denominatorRead || numerator < 1 || beatsPerBar < 1 ||
        quintavo::beatsPerBar(timeSignature) != beatsPerBar || numerator % beatsPerBar != 0)
        return {};
    // Tested before the compound rule and whatever the denominator, so 5/8 and 5/4 both give 3+2.
    if (numerator == 5)
        return {3, 2};
    if (numerator == 7)
        return denominator == 8 ? QList<int>{2, 2, 3} : QList<int>{4, 3};
    // Compound metres in threes: 9/8 gives QList(3, 3), three groups of 3.
    if (denominator == 8 && numerator % 3 == 0)
        return QList<int>(numerator / 3, 3);
    // Anything else is one group per written note: 4/4 gives four groups of 1.
    return QList<int>(numerator, 1);
}

// beats is at least 1. allBeats holds one bit per beat, with all 64 bits set from 64 beats up
// because a shift by 64 is undefined; 3 beats give 0b111.
ClickPlan::ClickPlan(const ClickOptions& options, qint64 beatsPerBar, const QString& timeSignature)
    : shape(options), beats(std::max<qint64>(beatsPerBar, 1)),
      allBeats(beats >= 64 ? ~quint64{0} : (quint64{1} << beats) - 1),
      meterGroups(standardMeterGroups(timeSignature, beats)), groupUnitTicks(ticksPerBeat) {
    int units = 0;
    for (const int group : meterGroups)
        units += group;
    // Each group unit must be a whole number of ticks. Example: 6/8 in 2 beats has units 3+3 = 6
    // and a bar of 960 ticks, so an eighth lasts 160. An empty group list also falls to the else
    // branch.
    if (units > 0 && (beats * ticksPerBeat) % units == 0) {
        groupUnitTicks = beats * ticksPerBeat / units;
    } else {
        // Counted in beats: one group a beat.
        meterGroups = QList<int>(static_cast<qsizetype>(beats), 1);
        groupUnitTicks = ticksPerBeat;
    }
}

quint64 ClickPlan::silentBeats(qint64 bar) const {
    if (bar < 0)
        return 0;
    // Position in the on/off cycle: with 2 on and 1 off, bars 0 and 1 click, bar 2 is silent, and
    // bar 3 starts over.
    if (shape.hasGap() && bar % (shape.gapOnBars + shape.gapOffBars) >= shape.gapOnBars)
        return allBeats;
    // The first bar after the count-in always clicks: it is the drummer's
    // reference, and the band never falls silent before it has played.
    if (shape.randomMutePercent <= 0 || bar == 0)
        return 0;
    // The share is compared with each draw; at 25 %, about one beat or bar in four falls silent.
    const double share = shape.randomMutePercent / 100.0;
    // Bar mode draws once per bar and mutes the whole bar or none of it.
    if (shape.randomMuteUnit == ClickOptions::MuteUnit::bars)
        return draw(shape.randomMuteSeed, static_cast<quint64>(bar)) < share ? allBeats : 0;
    quint64 mask = 0;
    // Beat mode draws once per beat, indexed bar × beats + beat so each beat of the take has its
    // own index; beats from 64 up have no bit.
    for (qint64 beat = 0; beat < std::min<qint64>(beats, 64); ++beat)
        if (draw(shape.randomMuteSeed, static_cast<quint64>(bar * beats + beat)) < share)
            mask |= quint64{1} << beat;
    return mask;
}

bool ClickPlan::isBeatSilent(qint64 bar, qint64 beat) const {
    // Beats outside 0 to 63 never count as silent, since they have no bit in the mask.
    return beat >= 0 && beat < 64 && (silentBeats(bar) >> beat & 1U) != 0;
}

bool ClickPlan::isBarSilent(qint64 bar) const {
    // A gap bar or a muted bar gives the full mask; in beat mode it happens only when every draw
    // falls under the share.
    return silentBeats(bar) == allBeats;
}

bool ClickPlan::isBandSilent(qint64 bar) const {
    // A bar with only some beats muted keeps the band playing.
    return shape.bandSilentInGaps && isBarSilent(bar);
}

} // namespace quintavo
