/*
 * Builds a new SoundFont from a source font and a recipe by resolving each piece of each preset
 * into flat instrument zones. For each recipe preset, Builder creates one instrument and one
 * preset whose only zone points at it. Pieces taken from the source follow preset zone, then
 * instrument zone, merging global zones and adding preset offsets. Samples are copied on first use
 * into the result's sample data. Pieces with their own sound get one zone over a sample appended
 * once. The source font must outlive the Builder, which holds it by reference.
 */
#include "SoundFontBuilder.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <optional>

namespace quintavo {

namespace {

// One slot per defined generator number, so any type below endOper indexes a GeneratorValues array
// directly; an empty optional means the zones never set that generator.
constexpr int typeCount = generator::endOper;
using GeneratorValues = std::array<std::optional<int>, typeCount>;

// What a generator is worth when a zone does not set it (SoundFont 2.01, 8.1.3).
constexpr int defaultValue(int type) {
    switch (type) {
    case 8:
        return 13500; // initialFilterFc
    case 21:          // delayModLFO
    case 23:          // delayVibLFO
    case 25:          // delayModEnv
    case 26:          // attackModEnv
    case 27:          // holdModEnv
    case 28:          // decayModEnv
    case 30:          // releaseModEnv
    case 33:          // delayVolEnv
    case 34:          // attackVolEnv
    case 35:          // holdVolEnv
    case 36:          // decayVolEnv
    case 38:          // releaseVolEnv
        return -12000;
    case generator::keynum:
    case 47: // velocity
    case generator::overridingRootKey:
        return -1;
    case 56:
        return 100; // scaleTuning
    default:
        return 0;
    }
}

// Numbers the format reserves or leaves unused; a zone that holds them gets
// them ignored.
bool unused(int type) {
    switch (type) {
    case 14:
    case 18:
    case 19:
    case 20:
    case 42:
    case 49:
    case 55:
    case 59:
        return true;
    default:
        return type >= typeCount;
    }
}

// Sample addresses and sample, fixed key and velocity, sample modes,
// exclusive class and root key belong to instrument zones; at the preset
// level they mean nothing.
bool instrumentOnly(int type) {
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 12:
    case 45:
    case 46:
    case 47:
    case 50:
    case generator::sampleID:
    case 54:
    case 57:
    case 58:
        return true;
    default:
        return false;
    }
}

bool isRange(int type) {
    return type == generator::keyRange || type == generator::velRange;
}

// An inclusive range of key or velocity numbers; the default 0–127 stands for a zone with no range
// generator.
struct KeyRange {
    int low = 0;
    int high = 127;

    bool empty() const { return low > high; }
};

// Decodes a range amount held as an unsigned 16-bit value, low byte as low key and high byte as
// high key: 36 | 51 << 8 = 13092 gives {36, 51}.
KeyRange rangeOf(const std::optional<int>& amount) {
    if (!amount)
        return {};
    const int raw = *amount & 0xFFFF;
    return {raw & 0xFF, raw >> 8};
}

// May yield low > high, which empty() reports; callers skip such zones.
KeyRange intersect(KeyRange a, KeyRange b) {
    return {std::max(a.low, b.low), std::min(a.high, b.high)};
}

// The inverse of rangeOf: {36, 51} packs to 13092, stored bit for bit in the signed amount.
qint16 rangeAmount(KeyRange range) {
    return static_cast<qint16>(static_cast<quint16>(range.low | range.high << 8));
}

// A zone is global when it comes first and does not end in its terminal
// generator (instrument for preset zones, sampleID for instrument zones).
bool hasTerminal(const Zone& zone, quint16 terminal) {
    return !zone.generators.empty() && zone.generators.back().type == terminal;
}

// Only the first zone can be global; a first zone that ends in its terminal is an ordinary zone,
// so this returns null.
const Zone* globalZone(const std::vector<Zone>& zones, quint16 terminal) {
    if (!zones.empty() && !hasTerminal(zones.front(), terminal))
        return &zones.front();
    return nullptr;
}

// The global zone is applied first, so a local generator of the same type replaces it. Range
// amounts are kept as unsigned 16-bit numbers so that a high byte of 128 or more does not turn the
// value negative. Unused and out-of-range types are dropped, which also keeps the array index in
// bounds.
GeneratorValues mergedValues(const Zone* global, const Zone& local) {
    GeneratorValues values;
    for (const Zone* zone : {global, &local}) {
        if (zone == nullptr)
            continue;
        for (const Generator& generator : zone->generators) {
            if (!unused(generator.type))
                values[generator.type] = isRange(generator.type) ? int(static_cast<quint16>(generator.amount))
                                                                 : int(generator.amount);
        }
    }
    return values;
}

// Two modulators are the same modulator when source, destination and amount
// source agree; a later one replaces an earlier one: the local zone's replaces
// the global zone's, and the piece's replaces both.
std::vector<Modulator> mergedModulators(std::initializer_list<const std::vector<Modulator>*> layers) {
    // Layers are applied in the order given; a match keeps its first position in the list but
    // takes the later layer's values.
    std::vector<Modulator> merged;
    for (const std::vector<Modulator>* layer : layers) {
        for (const Modulator& modulator : *layer) {
            auto same = std::find_if(merged.begin(), merged.end(), [&](const Modulator& other) {
                return other.source == modulator.source && other.destination == modulator.destination &&
                       other.amountSource == modulator.amountSource;
            });
            if (same != merged.end())
                *same = modulator;
            else
                merged.push_back(modulator);
        }
    }
    return merged;
}

// Unset generators count as the format's default, so arithmetic on them starts from the value a
// synthesizer would use.
int valueOf(const GeneratorValues& values, int type) {
    return values[static_cast<std::size_t>(type)].value_or(defaultValue(type));
}

// Holds the result being built and the maps from source sample index and own sound name to the
// result's sample index, so each sample is copied once across all presets. build moves the result
// out, so each Builder serves a single build.
class Builder {
public:
    explicit Builder(const SoundFont& source) : source(source) {}

    SoundFont build(const SoundFontRecipe& recipe) {
        result.info = recipe.info;
        for (const PresetRecipe& presetRecipe : recipe.presets) {
            Instrument instrument{presetRecipe.name, {}};
            // Per preset, which piece claims each key; reset for the next preset, so two presets
            // may use the same keys.
            std::array<const Piece*, 128> owner{};
            for (const Piece& piece : presetRecipe.pieces) {
                checkKeys(piece, presetRecipe, owner);
                if (piece.ownSample.empty())
                    addPiece(piece, instrument);
                else
                    addOwnPiece(piece, recipe, instrument);
            }
            // The instrument's index is taken before the push, so it equals its position in
            // result.instruments.
            const auto instrumentIndex = static_cast<qint16>(result.instruments.size());
            result.instruments.push_back(std::move(instrument));
            Preset preset;
            preset.name = presetRecipe.name;
            preset.bank = presetRecipe.bank;
            preset.program = presetRecipe.program;
            preset.zones.push_back(Zone{{Generator{generator::instrument, instrumentIndex}}, {}});
            result.presets.push_back(std::move(preset));
        }
        return std::move(result);
    }

private:
    // Always throws; callers rely on it not returning, as sourcePreset does after its loop.
    [[noreturn]] static void fail(const Piece& piece, const std::string& message) {
        throw SoundFontError("piece '" + piece.description + "': " + message);
    }

    static void checkKeys(const Piece& piece, const PresetRecipe& preset,
                          std::array<const Piece*, 128>& owner) {
        // Shift maps piece keys to source keys: piece keys 35–38 taken from source key 60 give
        // shift 25, so the source is searched on 60–63, which must stay within 127.
        const int shift = piece.source.key - piece.lowKey;
        if (piece.lowKey < 0 || piece.highKey > 127 || piece.lowKey > piece.highKey || piece.source.key < 0 ||
            piece.highKey + shift > 127)
            fail(piece, "keys out of the range 0-127");
        // Two pieces of one preset may not share a key; the error names the earlier piece that
        // claimed it.
        for (int key = piece.lowKey; key <= piece.highKey; ++key) {
            const Piece*& slot = owner[static_cast<std::size_t>(key)];
            if (slot != nullptr)
                fail(piece, "key " + std::to_string(key) + " of '" + preset.name +
                                "' is already played by '" + slot->description + "'");
            slot = &piece;
        }
    }

    // The first source preset with matching bank and program wins.
    const Preset& sourcePreset(const Piece& piece) const {
        for (const Preset& preset : source.presets) {
            if (preset.bank == piece.source.bank && preset.program == piece.source.program)
                return preset;
        }
        fail(piece, "the source has no preset " + std::to_string(piece.source.bank) + ":" +
                        std::to_string(piece.source.program));
    }

    void addPiece(const Piece& piece, Instrument& target) {
        const int shift = piece.source.key - piece.lowKey;
        // The source keys the piece plays, the piece's keys moved up by shift.
        const KeyRange wanted{piece.source.key, piece.highKey + shift};
        // Marks every source key that at least one zone sounds, so that a gap in the source is
        // reported instead of a silent key.
        std::array<bool, 128> covered{};
        const Preset& preset = sourcePreset(piece);
        const Zone* presetGlobal = globalZone(preset.zones, generator::instrument);
        for (const Zone& presetZone : preset.zones) {
            if (!hasTerminal(presetZone, generator::instrument))
                continue;
            const GeneratorValues presetValues = mergedValues(presetGlobal, presetZone);
            const KeyRange presetKeys = intersect(wanted, rangeOf(presetValues[generator::keyRange]));
            if (presetKeys.empty())
                continue;
            // Modulators at preset level are rejected only when a zone in range is reached, since
            // mergedModulators handles only instrument and piece layers.
            if (!presetZone.modulators.empty() ||
                (presetGlobal != nullptr && !presetGlobal->modulators.empty()))
                fail(piece, "preset-level modulators are not supported");
            // The instrument generator is the last one of a zone that passed hasTerminal, so its
            // amount is the instrument index, read unsigned.
            const auto instrumentIndex = static_cast<quint16>(presetZone.generators.back().amount);
            if (instrumentIndex >= source.instruments.size())
                fail(piece, "preset zone refers to a missing instrument");
            const Instrument& instrument = source.instruments[instrumentIndex];
            const Zone* instrumentGlobal = globalZone(instrument.zones, generator::sampleID);
            for (const Zone& zone : instrument.zones) {
                if (!hasTerminal(zone, generator::sampleID))
                    continue;
                GeneratorValues values = mergedValues(instrumentGlobal, zone);
                const KeyRange keys = intersect(presetKeys, rangeOf(values[generator::keyRange]));
                const KeyRange velocities = intersect(rangeOf(presetValues[generator::velRange]),
                                                      rangeOf(values[generator::velRange]));
                if (keys.empty() || velocities.empty())
                    continue;
                // Velocity ranges come from both levels, and keys from both levels and the wanted
                // range, before preset offsets are added to the values.
                addPresetLevel(values, presetValues);
                for (int key = keys.low; key <= keys.high; ++key)
                    covered[static_cast<std::size_t>(key)] = true;
                Zone flat;
                // The matched keys are moved back by shift to the piece's keys: source 61–62 with
                // shift 25 become 36–37.
                flat.generators =
                    movedGenerators(piece, values, {keys.low - shift, keys.high - shift}, velocities,
                                    copiedSample(piece, zone.generators.back().amount));
                // Stands in for a missing global zone so mergedModulators always gets three
                // layers.
                const std::vector<Modulator> none;
                flat.modulators =
                    mergedModulators({instrumentGlobal != nullptr ? &instrumentGlobal->modulators : &none,
                                      &zone.modulators, &piece.modulators});
                target.zones.push_back(std::move(flat));
            }
        }
        for (int key = wanted.low; key <= wanted.high; ++key) {
            if (!covered[static_cast<std::size_t>(key)])
                fail(piece, "the source plays nothing on key " + std::to_string(key));
        }
    }

    // A sound of our own sounds at its own pitch on the piece's keys: its
    // root key is the piece's lowest, and it plays once through, unlooped.
    void addOwnPiece(const Piece& piece, const SoundFontRecipe& recipe, Instrument& target) {
        const auto own = std::find_if(recipe.ownSamples.begin(), recipe.ownSamples.end(),
                                      [&](const OwnSample& sample) { return sample.name == piece.ownSample; });
        // An own sound must be present by name in the recipe, with points and a nonzero rate.
        if (own == recipe.ownSamples.end() || own->points.isEmpty() || own->sampleRate == 0)
            fail(piece, "the recipe has no sound '" + piece.ownSample + "' read");
        if (piece.extraAttenuation < 0)
            fail(piece, "attenuation below 0, which synthesizers clamp");
        Zone zone;
        // The zone starts with keyRange, which the format expects first in a zone.
        zone.generators.push_back({generator::keyRange, rangeAmount({piece.lowKey, piece.highKey})});
        if (piece.extraAttenuation != 0)
            zone.generators.push_back({generator::initialAttenuation, static_cast<qint16>(piece.extraAttenuation)});
        for (const Generator& override : piece.overrides) {
            // Here instrument-only types are refused too, since this zone sets root key and sample
            // itself.
            if (override.type >= typeCount || isRange(override.type) || instrumentOnly(override.type))
                fail(piece, "generator " + std::to_string(override.type) + " cannot be overridden");
            zone.generators.push_back(override);
        }
        // Root key at the lowest key makes the lowest key sound the sample at its recorded pitch,
        // each key above a semitone higher.
        zone.generators.push_back({generator::overridingRootKey, static_cast<qint16>(piece.lowKey)});
        // sampleID goes last, which is what hasTerminal looks for.
        zone.generators.push_back({generator::sampleID, ownSampleIndex(*own)});
        zone.modulators = piece.modulators;
        target.zones.push_back(std::move(zone));
    }

    qint16 ownSampleIndex(const OwnSample& own) {
        // An own sound used by several pieces or presets is stored once.
        if (const auto known = ownSampleIndexes.find(own.name); known != ownSampleIndexes.end())
            return known->second;
        const auto start = static_cast<quint32>(result.sampleData.size() / 2);
        // Points are 16-bit, so the byte count is halved; an odd last byte is left out.
        const auto points = static_cast<quint32>(own.points.size() / 2);
        result.sampleData.append(own.points.constData(), qsizetype(points) * 2);
        result.sampleData.append(QByteArray(qsizetype(trailingZeros) * 2, '\0'));
        SampleHeader header;
        // The result's name is cut to 19 characters.
        header.name = own.name.substr(0, 19);
        header.start = start;
        header.end = start + points;
        // The loop spans the whole sample; the zone sets no sample mode, so it plays once.
        header.loopStart = start;
        header.loopEnd = start + points;
        header.sampleRate = own.sampleRate;
        const auto index = static_cast<qint16>(result.samples.size());
        result.samples.push_back(std::move(header));
        ownSampleIndexes.emplace(own.name, index);
        return index;
    }

    // Preset-level values are offsets to the instrument level's.
    static void addPresetLevel(GeneratorValues& values, const GeneratorValues& presetValues) {
        for (int type = 0; type < typeCount; ++type) {
            const auto& offset = presetValues[static_cast<std::size_t>(type)];
            if (!offset || isRange(type) || instrumentOnly(type) || type == generator::instrument)
                continue;
            values[static_cast<std::size_t>(type)] = valueOf(values, type) + *offset;
        }
    }

    // values is taken by copy so the piece's changes do not reach the caller's array.
    std::vector<Generator> movedGenerators(const Piece& piece, GeneratorValues values, KeyRange keys,
                                           KeyRange velocities, qint16 sampleIndex) const {
        const int shift = piece.source.key - piece.lowKey;
        // Attenuation becomes set here even when neither level set it, so the check below may
        // dereference it.
        values[generator::initialAttenuation] =
            valueOf(values, generator::initialAttenuation) + piece.extraAttenuation;
        if (*values[generator::initialAttenuation] < 0)
            fail(piece, "attenuation below 0, which synthesizers clamp");
        // Overrides replace the merged and offset value outright rather than adding to it.
        for (const Generator& override : piece.overrides) {
            if (override.type >= typeCount || isRange(override.type))
                fail(piece, "generator " + std::to_string(override.type) + " cannot be overridden");
            values[override.type] = override.amount;
        }

        // A zone with a fixed key number sounds the same on every key; others
        // keep the source's pitch through a root key moved along with the keys,
        // and their key-scaled envelope times are corrected by the same shift.
        if (valueOf(values, generator::keynum) < 0 && shift != 0) {
            // The sample was already copied by copiedSample, so the index is valid in
            // result.samples.
            const SampleHeader& sample = result.samples[static_cast<std::size_t>(sampleIndex)];
            // Without an overriding root key the sample's original pitch is used, unless it is
            // above 127, in which case 60 is used.
            const int sourceRoot = valueOf(values, generator::overridingRootKey) >= 0
                                       ? valueOf(values, generator::overridingRootKey)
                                       : (sample.originalPitch <= 127 ? sample.originalPitch : 60);
            // Source root 60 with shift 25 gives root 35, so piece key 35 sounds what source key
            // 60 did.
            const int root = sourceRoot - shift;
            if (root < 0 || root > 127)
                fail(piece, "the moved root key " + std::to_string(root) + " is outside 0-127");
            values[generator::overridingRootKey] = root;
            // Each pair is a per-key scale and the time it scales; moving keys down by shift
            // changes the scaled time by scale × shift, so that amount is taken off the time:
            // scale 100 and shift 25 lower the time by 2500.
            for (auto [scale, time] : {std::pair{generator::keynumToModEnvHold, generator::holdModEnv},
                                       std::pair{generator::keynumToModEnvDecay, generator::decayModEnv},
                                       std::pair{generator::keynumToVolEnvHold, generator::holdVolEnv},
                                       std::pair{generator::keynumToVolEnvDecay, generator::decayVolEnv}}) {
                if (valueOf(values, scale) != 0)
                    values[time] = valueOf(values, time) - valueOf(values, scale) * shift;
            }
        }

        std::vector<Generator> generators{{generator::keyRange, rangeAmount(keys)}};
        // velRange goes second, and only when it narrows the full 0–127 range.
        if (velocities.low != 0 || velocities.high != 127)
            generators.push_back({generator::velRange, rangeAmount(velocities)});
        // The remaining generators are written in type order, leaving out ranges, the terminal
        // types and values equal to the default, which a synthesizer would assume anyway.
        for (int type = 0; type < typeCount; ++type) {
            const auto& value = values[static_cast<std::size_t>(type)];
            if (!value || isRange(type) || type == generator::instrument || type == generator::sampleID ||
                *value == defaultValue(type))
                continue;
            // Offsets and shifts can push a value past what the 16-bit amount holds, which is
            // refused rather than wrapped.
            if (*value < -32768 || *value > 32767)
                fail(piece, "generator " + std::to_string(type) + " overflows 16 bits");
            generators.push_back({static_cast<quint16>(type), static_cast<qint16>(*value)});
        }
        // The sample index is written last so the zone is a local zone in the new font.
        generators.push_back({generator::sampleID, sampleIndex});
        return generators;
    }

    // The new font's index of the source sample that a zone's sampleID
    // generator names, copying the sample on first use.
    qint16 copiedSample(const Piece& piece, qint16 sampleID) {
        const auto sourceIndex = static_cast<quint16>(sampleID);
        // The map is keyed by source index, so zones in different presets that use one source
        // sample share a copy.
        if (const auto known = sampleIndexes.find(sourceIndex); known != sampleIndexes.end())
            return known->second;
        if (sourceIndex >= source.samples.size())
            fail(piece, "zone refers to a missing sample");
        const SampleHeader& sample = source.samples[sourceIndex];
        // Sample data, start and end, and loop points are checked before any bytes are copied.
        if ((sample.type & sampleType::romFlag) != 0)
            fail(piece, "sample '" + sample.name + "' lives in ROM");
        // Positions count points, so the data's byte size is halved for the bound.
        const qint64 sourcePoints = source.sampleData.size() / 2;
        if (sample.start > sample.end || sample.end > sourcePoints)
            fail(piece, "sample '" + sample.name + "' lies outside the sample data");
        if (sample.loopStart < sample.start || sample.loopStart > sample.loopEnd ||
            sample.loopEnd > sample.end)
            fail(piece, "sample '" + sample.name + "' has its loop outside the sample");

        // Positions are rebased to where the copy lands: with 1000 points already in the result, a
        // sample at 5000–6000 looping 5200–5900 becomes 1000–2000 looping 1200–1900, and the next
        // sample starts at 2046.
        const auto start = static_cast<quint32>(result.sampleData.size() / 2);
        result.sampleData.append(source.sampleData.constData() + qsizetype(sample.start) * 2,
                                 qsizetype(sample.end - sample.start) * 2);
        result.sampleData.append(QByteArray(qsizetype(trailingZeros) * 2, '\0'));

        SampleHeader copy = sample;
        copy.start = start;
        copy.end = start + (sample.end - sample.start);
        copy.loopStart = start + (sample.loopStart - sample.start);
        copy.loopEnd = start + (sample.loopEnd - sample.start);
        // Stereo links are dropped and the type made mono, since the linked partner may never be
        // copied.
        copy.link = 0;
        copy.type = sampleType::mono;
        const auto index = static_cast<qint16>(result.samples.size());
        result.samples.push_back(std::move(copy));
        sampleIndexes.emplace(sourceIndex, index);
        return index;
    }

    // Every sample is followed by 46 zero points, which interpolation may read.
    static constexpr quint32 trailingZeros = 46;

    // A reference: the source font and its sample data must stay alive while building.
    const SoundFont& source;
    SoundFont result;
    // Source sample index to result sample index, filled by copiedSample.
    std::map<quint16, qint16> sampleIndexes;
    // Own sound name to result sample index, filled by ownSampleIndex.
    std::map<std::string, qint16> ownSampleIndexes;
};

} // namespace

// A fresh Builder per call, so sample maps never carry over between fonts.
SoundFont buildSoundFont(const SoundFont& source, const SoundFontRecipe& recipe) {
    return Builder(source).build(recipe);
}

} // namespace quintavo
