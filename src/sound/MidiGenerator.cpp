#include "MidiGenerator.h"

#include "catalogue/HexLane.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace quintavo {

namespace {

constexpr std::size_t instrumentTrackCount = 6;
constexpr std::size_t limbTrackCount = 4;
constexpr std::size_t metronomeTrack = 4;
constexpr std::size_t bassTrack = 5;

// The fixed parts of the file, kept in the lane text they were authored in and
// converted once (see FixedEvents).
constexpr QStringView headerText = u"4D 54 68 64 00 00 00 06 00 01 00 07 01 E0";
constexpr QStringView trackChunkTypeText = u"4D 54 72 6B";
constexpr QStringView trackNameEventText = u"00 FF 03"; // then the name's length and bytes
constexpr QStringView timeSignatureEventText = u"00 FF 58 04"; // then the four bytes of timeSignatureData
constexpr QStringView keySignatureEventText = u"00 FF 59 02 00 00";
constexpr QStringView tempoEventText = u"00 FF 51 03"; // then microseconds per quarter, 24 bits
constexpr QStringView endOfTrackText = u"00 FF 2F 00";
constexpr QStringView crashEventText = u"00 99"; // then the fill's crash note and velocity
constexpr QStringView clickExpressionText = u"00 B4 0B"; // then the click's level
constexpr int fullClickLevel = 127;
constexpr std::array<QStringView, instrumentTrackCount> programChangeTexts = {
    u"00 C0 00", u"00 C1 01", u"00 C2 02", u"00 C3 03", u"00 C4 04", u"00 C5 05",
};
// One count-in beat per track: note 37, released 480 ticks later. Soft on the
// limbs, the louder click on the metronome, and silent on the bass, which
// only has to stay in step.
constexpr std::array<QStringView, instrumentTrackCount> countInBeatTexts = {
    u"00 90 25 32 83 60 90 25 00", u"00 91 25 32 83 60 91 25 00", u"00 92 25 32 83 60 92 25 00",
    u"00 93 25 32 83 60 93 25 00", u"00 94 25 46 83 60 94 25 00", u"00 95 25 00 83 60 95 25 00",
};

constexpr char trackName[] = "Quintavo";
constexpr qsizetype trackNameLength = sizeof(trackName) - 1;
static_assert(trackNameLength <= 0x7F, "the name's length is written as a one-byte variable-length number");

// Right-hand lanes that can follow a fill open with a three-byte event (a
// one-byte delta and a two-byte event); the accent goes in right behind it.
constexpr qsizetype crashInsertionOffset = 3;
constexpr qint64 microsecondsPerMinute = 60'000'000;
constexpr qint64 largestMicrosecondsPerQuarter = 0xFFFFFF; // the tempo event has 24 bits
constexpr double targetSeconds = 1800.0;                   // half an hour of practice per file

struct FixedEvents {
    QByteArray header = hexLaneBytes(headerText);
    QByteArray trackChunkType = hexLaneBytes(trackChunkTypeText);
    QByteArray metaEventsBeforeTimeSignature;
    QByteArray metaEventsBeforeTempoValue;
    QByteArray endOfTrack = hexLaneBytes(endOfTrackText);
    QByteArray crashEvent = hexLaneBytes(crashEventText);
    QByteArray clickExpression = hexLaneBytes(clickExpressionText);
    std::array<QByteArray, instrumentTrackCount> programChanges;
    std::array<QByteArray, instrumentTrackCount> countInBeats;

    FixedEvents() {
        metaEventsBeforeTimeSignature = hexLaneBytes(trackNameEventText);
        metaEventsBeforeTimeSignature.append(static_cast<char>(trackNameLength));
        metaEventsBeforeTimeSignature.append(trackName, trackNameLength);
        metaEventsBeforeTimeSignature.append(hexLaneBytes(timeSignatureEventText));
        metaEventsBeforeTempoValue = hexLaneBytes(keySignatureEventText);
        metaEventsBeforeTempoValue.append(hexLaneBytes(tempoEventText));
        for (std::size_t track = 0; track < instrumentTrackCount; ++track) {
            programChanges[track] = hexLaneBytes(programChangeTexts[track]);
            countInBeats[track] = hexLaneBytes(countInBeatTexts[track]);
        }
    }
};

const FixedEvents& fixedEvents() {
    static const FixedEvents events;
    return events;
}

// Writes into a buffer that already has the file's final size, so the half
// hour of repeated lanes costs copies only, never a reallocation.
class ByteWriter {
public:
    explicit ByteWriter(char* start) : cursor(start) {}

    const char* position() const { return cursor; }

    void put(const QByteArray& bytes) {
        if (bytes.isEmpty())
            return;
        std::memcpy(cursor, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        cursor += bytes.size();
    }

    void putBigEndian(quint64 value, int byteCount) {
        for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8)
            *cursor++ = static_cast<char>((value >> shift) & 0xFF);
    }

    // Appends `times` more copies of everything written since spanStart. The
    // source doubles with every copy, so a long repetition takes few memcpy
    // calls.
    void repeatSince(const char* spanStart, qint64 times) {
        const qint64 spanSize = cursor - spanStart;
        if (spanSize <= 0 || times <= 0)
            return;
        qint64 remaining = spanSize * times;
        qint64 available = spanSize;
        while (remaining > 0) {
            const qint64 chunk = std::min(remaining, available);
            std::memcpy(cursor, spanStart, static_cast<std::size_t>(chunk));
            cursor += chunk;
            remaining -= chunk;
            available += chunk;
        }
    }

    void putRepeated(const QByteArray& bytes, qint64 times) {
        if (times <= 0)
            return;
        const char* start = cursor;
        put(bytes);
        repeatSince(start, times - 1);
    }

private:
    char* cursor;
};

qint64 barsPerCycle(qint64 loopCode) {
    switch (loopCode) {
    case 0:
        return 3;
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
        return 8;
    default:
        return loopCode;
    }
}

// Cycles that fill half an hour at this tempo, twice as many without a fill.
// The arithmetic runs in double precision in exactly this order: truncation
// after each division decides the count, and with it the file's length.
qint64 cycleCount(qint64 beatsPerBar, qint64 tempo, qint64 bars, bool withFill, qint64 loopCode) {
    if (loopCode == 0)
        return 1;
    const double secondsPerBar = (60.0 / static_cast<double>(tempo)) * static_cast<double>(beatsPerBar);
    const double cyclesPerHalfHour = std::trunc(targetSeconds / secondsPerBar / static_cast<double>(bars));
    // A negative loop code gives a negative count: no cycles at all.
    if (!(cyclesPerHalfHour > 0.0))
        return 0;
    const auto cycles = static_cast<qint64>(cyclesPerHalfHour);
    return withFill ? cycles : 2 * cycles;
}

// The right-hand lane of the bar after a fill: the crash accent (channel index
// 9) at the same tick as the lane's opening event. A crash with less than a
// note and a velocity would leave a truncated event that swallows the lane's
// next bytes and breaks the rest of the track, so such a fill gets no accent.
QByteArray withCrashAccent(const QByteArray& rightHand, const QByteArray& crash,
                           const QByteArray& crashEvent) {
    if (crash.size() < 2)
        return rightHand;
    const qsizetype at = std::min(crashInsertionOffset, rightHand.size());
    QByteArray lane;
    lane.reserve(rightHand.size() + crashEvent.size() + crash.size());
    lane.append(rightHand.constData(), at);
    lane.append(crashEvent);
    lane.append(crash);
    lane.append(rightHand.constData() + at, rightHand.size() - at);
    return lane;
}

struct LimbLanes {
    const QByteArray* groove;
    const QByteArray* grooveAfterFill; // the groove lane of the first bar after a fill
    const QByteArray* fill;            // null without a fill
};

void writeCycle(ByteWriter& out, const LimbLanes& lanes, const QByteArray& firstGrooveBar,
                qint64 grooveBars) {
    if (grooveBars > 0) {
        out.put(firstGrooveBar);
        out.putRepeated(*lanes.groove, grooveBars - 1);
    }
    if (lanes.fill != nullptr)
        out.put(*lanes.fill);
}

void writeLimbBody(ByteWriter& out, const LimbLanes& lanes, qint64 cycles, qint64 grooveBars) {
    if (cycles <= 0)
        return;
    // The first cycle follows the count-in, not a fill.
    writeCycle(out, lanes, *lanes.groove, grooveBars);
    if (cycles == 1)
        return;
    const char* secondCycle = out.position();
    writeCycle(out, lanes, *lanes.grooveAfterFill, grooveBars);
    // Every later cycle is byte for byte the second one.
    out.repeatSince(secondCycle, cycles - 2);
}


// The metronome track of a shaped click, bar by bar. Every bar is rendered
// once per kind (which beats are silent, whether the band falls silent or
// comes back after it) and copied for every bar of that kind, so half an
// hour of sixteenths costs a few renderings and many copies.
class ShapedMetronome {
public:
    ShapedMetronome(const ClickPlan& plan, qint64 bodyBars) : plan(plan), bodyBars(bodyBars) {
        const ClickOptions& options = plan.options();
        note = clickNote(options);
        const qint64 barTicks = plan.beatsPerBar() * ticksPerQuarter;
        std::vector<qint64> accentTicks{0};
        const QList<int>& groups = plan.groups();
        // Odd metres are felt in unequal groups: each one's first note is
        // accented. Even groups (4/4, 6/8) accent the first beat alone.
        const bool unequalGroups = std::adjacent_find(groups.begin(), groups.end(), std::not_equal_to<>()) !=
                                   groups.end();
        qint64 groupStart = 0;
        std::vector<qint64> groupTicks;
        for (const int group : groups) {
            groupTicks.push_back(groupStart * plan.ticksPerGroupUnit());
            groupStart += group;
        }
        if (unequalGroups)
            accentTicks = groupTicks;
        const bool spoken = options.sound == ClickOptions::Sound::spokenCount;
        // What the spoken count says on a tick that starts a beat or a group:
        // the beats of the bar in order, or, in an odd metre counted in its
        // own beats (7/8 as 2+2+3), each group afresh: "one two, one two,
        // one two three". Between them the click's twin ticks softly.
        const auto countAt = [&](qint64 tick) {
            if (!unequalGroups || plan.ticksPerGroupUnit() != ticksPerQuarter)
                return tick / ticksPerQuarter + 1;
            qint64 count = tick / ticksPerQuarter + 1;
            for (const qint64 start : groupTicks)
                if (start <= tick)
                    count = (tick - start) / ticksPerQuarter + 1;
            return count;
        };
        const auto add = [&](qint64 tick, bool onBeat, qint64 count) {
            const bool accented =
                options.accent && std::find(accentTicks.begin(), accentTicks.end(), tick) != accentTicks.end();
            const int key = spoken ? (onBeat ? spokenCountNote(count) : spokenCountOffBeatNote) : note;
            clicks.push_back({tick, accented ? accentVelocity : onBeat ? beatVelocity : offBeatVelocity, key});
        };
        if (options.subdivision == ClickOptions::Subdivision::meterGroups) {
            qint64 group = 0;
            for (const qint64 tick : groupTicks)
                add(tick, true, ++group);
        } else {
            const qint64 step = ticksPerQuarter / notesPerBeat(options.subdivision);
            for (qint64 tick = 0; tick < barTicks; tick += step)
                add(tick, tick % ticksPerQuarter == 0, countAt(tick));
        }
        ends = barTicks;
        everyBeat = plan.beatsPerBar() >= 64 ? ~quint64{0} : (quint64{1} << plan.beatsPerBar()) - 1;
    }

    // The count-in bar: every click, the band playing.
    QByteArray countIn() const { return render(0, 0); }

    // Decides every body bar once: which rendering it copies. One pass, each
    // bar's silent beats drawn once, the rendering found by index.
    qint64 bodySize() {
        const qint64 count = std::max<qint64>(bodyBars, 0);
        kinds.assign(static_cast<std::size_t>(count), 0);
        const bool restsWithClick = plan.options().bandSilentInGaps;
        const auto bandSilent = [&](quint64 silent) { return restsWithClick && silent == everyBeat; };
        qint64 size = 0;
        quint64 current = count > 0 ? plan.silentBeats(0) : 0;
        for (qint64 bar = 0; bar < count; ++bar) {
            const bool last = bar + 1 >= count;
            const quint64 next = last ? current : plan.silentBeats(bar + 1);
            int change = 0;
            if (!last && bandSilent(next) != bandSilent(current))
                change = bandSilent(next) ? 1 : 2;
            const int kind = kindOf(current, change);
            kinds[static_cast<std::size_t>(bar)] = kind;
            size += renderings[static_cast<std::size_t>(kind)].size();
            current = next;
        }
        return size;
    }

    // Runs of the same bar (a gap's silent bars, the clicked bars between
    // random mutes) are one copy that doubles, not one copy a bar.
    void writeBody(ByteWriter& out) const {
        std::size_t bar = 0;
        while (bar < kinds.size()) {
            std::size_t run = bar + 1;
            while (run < kinds.size() && kinds[run] == kinds[bar])
                ++run;
            out.putRepeated(renderings[static_cast<std::size_t>(kinds[bar])], static_cast<qint64>(run - bar));
            bar = run;
        }
    }

private:
    struct Click {
        qint64 tick;
        int velocity;
        int note;
    };

    static constexpr qint64 ticksPerQuarter = 480;
    static constexpr int accentVelocity = 110;
    static constexpr int beatVelocity = 70; // the click's velocity in every unshaped file
    static constexpr int offBeatVelocity = 40;
    // One tick before the bar line, so that the band's level has changed
    // before the limb tracks (earlier in the file) play the bar's first notes.
    static constexpr qint64 bandChangeBeforeBarLine = 1;

    static qint64 notesPerBeat(ClickOptions::Subdivision subdivision) {
        switch (subdivision) {
        case ClickOptions::Subdivision::eighths:
            return 2;
        case ClickOptions::Subdivision::triplets:
            return 3;
        case ClickOptions::Subdivision::sixteenths:
            return 4;
        default:
            return 1;
        }
    }

    // A bar's rendering by its silent beats and what the band does at its
    // end (0 stays, 1 falls silent, 2 comes back), rendered on first use. A
    // bar of up to 16 beats finds it in a flat table, longer ones in a map.
    int kindOf(quint64 silent, int change) {
        if (plan.beatsPerBar() <= maximumTabledBeats) {
            const std::size_t slot = static_cast<std::size_t>(silent) * 3 + static_cast<std::size_t>(change);
            if (table.empty())
                table.assign((std::size_t{1} << plan.beatsPerBar()) * 3, -1);
            if (table[slot] < 0)
                table[slot] = addRendering(silent, change);
            return table[slot];
        }
        const std::pair<quint64, int> key{silent, change};
        auto found = kindsByKey.find(key);
        if (found == kindsByKey.end())
            found = kindsByKey.emplace(key, addRendering(silent, change)).first;
        return found->second;
    }

    int addRendering(quint64 silent, int change) {
        renderings.push_back(render(silent, change));
        return static_cast<int>(renderings.size() - 1);
    }

    QByteArray render(quint64 silentBeats, int bandChange) const {
        QByteArray bytes;
        // Two events a click and the band's six, at most 4 + 3 bytes each.
        bytes.reserve(static_cast<qsizetype>(clicks.size() * 2 + 6) * 7);
        qint64 now = 0;
        const auto event = [&](qint64 tick, int status, int first, int second) {
            putVariableLength(bytes, tick - now);
            now = tick;
            bytes.append(static_cast<char>(status));
            bytes.append(static_cast<char>(first));
            bytes.append(static_cast<char>(second));
        };
        for (std::size_t i = 0; i < clicks.size(); ++i) {
            const Click& click = clicks[i];
            const qint64 beat = click.tick / ticksPerQuarter;
            const bool silent = beat < 64 && (silentBeats >> beat & 1U) != 0;
            const qint64 release = i + 1 < clicks.size() ? clicks[i + 1].tick : ends;
            event(click.tick, 0x94, click.note, silent ? 0 : click.velocity);
            if (bandChange != 0 && release == ends)
                writeBandLevel(event, ends - bandChangeBeforeBarLine, bandChange == 1 ? 0 : 127);
            event(release, 0x94, click.note, 0);
        }
        return bytes;
    }

    template <class Event>
    static void writeBandLevel(Event& event, qint64 tick, int level) {
        // Every channel the band plays on: the four limbs, the bass and the
        // crash after a fill.
        for (const int channel : {0, 1, 2, 3, 5, 9})
            event(tick, 0xB0 | channel, 0x0B, level);
    }

    static void putVariableLength(QByteArray& bytes, qint64 value) {
        char buffer[10];
        int count = 0;
        buffer[count++] = static_cast<char>(value & 0x7F);
        while ((value >>= 7) > 0)
            buffer[count++] = static_cast<char>(0x80 | (value & 0x7F));
        while (count > 0)
            bytes.append(buffer[--count]);
    }

    const ClickPlan& plan;
    qint64 bodyBars;
    int note = 0;
    qint64 ends = 0;
    std::vector<Click> clicks;
    quint64 everyBeat = 0;
    static constexpr qint64 maximumTabledBeats = 16;
    std::vector<QByteArray> renderings;
    std::vector<int> table;
    std::map<std::pair<quint64, int>, int> kindsByKey;
    std::vector<int> kinds;
};

} // namespace

MidiFileStyle MidiFileStyle::of(const Pattern& pattern, const ClickOptions& click) {
    return MidiFileStyle{pattern.timeSignature, static_cast<int>(pattern.clickLevel), click};
}

QByteArray MidiGenerator::timeSignatureData(const QString& timeSignature, qint64 beatsPerBar) {
    constexpr int clocksPerBeat = 24;
    constexpr int thirtySecondsPerQuarter = 8;
    const auto data = [](int numerator, int denominatorPower, int thirtySecondsPerBeat) {
        QByteArray bytes;
        bytes.append(static_cast<char>(numerator));
        bytes.append(static_cast<char>(denominatorPower));
        bytes.append(static_cast<char>(clocksPerBeat));
        bytes.append(static_cast<char>(thirtySecondsPerBeat));
        return bytes;
    };
    const qint64 beats = std::max<qint64>(beatsPerBar, 1);
    // Stated as quarters, the bar must still fit the event's one-byte numerator.
    const QByteArray asQuarters = data(static_cast<int>(std::min<qint64>(beats, 0x7F)), 2, thirtySecondsPerQuarter);
    const qsizetype slash = timeSignature.indexOf(QLatin1Char('/'));
    bool numeratorRead = false;
    bool denominatorRead = false;
    const int numerator = timeSignature.left(slash).toInt(&numeratorRead);
    const int denominator = timeSignature.mid(slash + 1).toInt(&denominatorRead);
    if (slash < 0 || !numeratorRead || !denominatorRead || numerator < 1 || numerator > 0x7F ||
        quintavo::beatsPerBar(timeSignature) != beats)
        return asQuarters;
    int denominatorPower = 0;
    while ((1 << denominatorPower) < denominator && denominatorPower < 6)
        ++denominatorPower;
    // The bar in notated 32nd notes, shared out over the file's beats.
    const int barThirtySeconds = numerator * 32 / denominator;
    if ((1 << denominatorPower) != denominator || numerator * 32 % denominator != 0 ||
        barThirtySeconds % beats != 0)
        return asQuarters;
    return data(numerator, denominatorPower, static_cast<int>(barThirtySeconds / beats));
}

QByteArray MidiGenerator::generate(const MIDI& midi, bool countIn, qint64 beatsPerBar, qint64 tempo,
                                   const std::optional<MIDI>& fill, qint64 loopCode, const MidiFileStyle& style) {
    const FixedEvents& fixed = fixedEvents();
    beatsPerBar = std::max<qint64>(beatsPerBar, 1);
    // Above 60 000 000 beats per minute a beat would be shorter than the
    // microsecond the tempo event counts in.
    tempo = std::clamp<qint64>(tempo, 1, microsecondsPerMinute);

    const bool withFill = fill.has_value();
    const qint64 bars = barsPerCycle(loopCode);
    const qint64 cycles = cycleCount(beatsPerBar, tempo, bars, withFill, loopCode);
    const qint64 grooveBars = std::max<qint64>(bars - 1, 0);
    const qint64 bodySlots = cycles * grooveBars + (withFill ? cycles : 0);
    // Loop code 0 is a single pass of the lanes without metronome and bass.
    const bool withAccompaniment = loopCode != 0;
    const qint64 clicks = withAccompaniment ? beatsPerBar * bodySlots : 0;
    const qint64 bassRepeats =
        withAccompaniment && !withFill && midi.bassLoopBars >= 1 && midi.bassLoopBars <= cycles
            ? cycles / midi.bassLoopBars
            : 0;

    const QByteArray rightHandAfterFill =
        withFill ? withCrashAccent(midi.rightHand, fill->crash, fixed.crashEvent) : midi.rightHand;
    const qint64 barsAfterFill = withFill && grooveBars > 0 && cycles > 1 ? cycles - 1 : 0;

    std::array<LimbLanes, limbTrackCount> limbs = {{
        {&midi.leftHand, &midi.leftHand, withFill ? &fill->leftHand : nullptr},
        {&midi.leftFoot, &midi.leftFoot, withFill ? &fill->leftFoot : nullptr},
        {&midi.rightFoot, &midi.rightFoot, withFill ? &fill->rightFoot : nullptr},
        {&midi.rightHand, &rightHandAfterFill, withFill ? &fill->rightHand : nullptr},
    }};

    // Event bytes of every track, counted up front so the file is allocated once.
    const QByteArray timeSignature = timeSignatureData(style.timeSignature, beatsPerBar);
    const qint64 metaTrackLength = fixed.metaEventsBeforeTimeSignature.size() + timeSignature.size() +
                                   fixed.metaEventsBeforeTempoValue.size() + 3 + fixed.endOfTrack.size();
    // A family's softer click holds for the count-in and the whole file; the
    // drummer's own level scales it.
    int level = style.clickLevel >= 1 && style.clickLevel <= fullClickLevel ? style.clickLevel : fullClickLevel;
    if (style.click.levelPercent != 100)
        level = std::clamp(static_cast<int>(std::lround(level * std::clamp(style.click.levelPercent, 0, 100) / 100.0)),
                           1, fullClickLevel);
    QByteArray clickLevel;
    if (level < fullClickLevel) {
        clickLevel = fixed.clickExpression;
        clickLevel.append(static_cast<char>(level));
    }
    // A shaped click is rendered bar by bar; the default one stays the
    // repeated click group every file had.
    const bool shapedClick = style.click != ClickOptions{};
    const ClickPlan plan(style.click, beatsPerBar, style.timeSignature);
    ShapedMetronome shaped(plan, withAccompaniment ? bodySlots : 0);
    const QByteArray shapedCountIn = shapedClick && countIn ? shaped.countIn() : QByteArray();
    const qint64 shapedBodySize = shapedClick ? shaped.bodySize() : 0;
    std::array<qint64, instrumentTrackCount> trackLengths{};
    for (std::size_t track = 0; track < instrumentTrackCount; ++track) {
        trackLengths[track] = fixed.programChanges[track].size() + fixed.endOfTrack.size() +
                              (countIn ? beatsPerBar * fixed.countInBeats[track].size() : 0);
    }
    for (std::size_t limb = 0; limb < limbTrackCount; ++limb) {
        const LimbLanes& lanes = limbs[limb];
        trackLengths[limb] += cycles * grooveBars * lanes.groove->size() +
                              barsAfterFill * (lanes.grooveAfterFill->size() - lanes.groove->size()) +
                              (withFill ? cycles * lanes.fill->size() : 0);
    }
    if (shapedClick) {
        trackLengths[metronomeTrack] += clickLevel.size() + shapedCountIn.size() + shapedBodySize -
                                        (countIn ? beatsPerBar * fixed.countInBeats[metronomeTrack].size() : 0);
    } else {
        trackLengths[metronomeTrack] += clickLevel.size() + clicks * fixed.countInBeats[metronomeTrack].size();
    }
    trackLengths[bassTrack] += bassRepeats * midi.bass.size();

    qint64 fileSize = fixed.header.size() + fixed.trackChunkType.size() + 4 + metaTrackLength;
    for (const qint64 length : trackLengths) {
        // The chunk header stores 32 bits; callers stay many orders of magnitude below.
        Q_ASSERT(length <= std::numeric_limits<quint32>::max());
        fileSize += fixed.trackChunkType.size() + 4 + length;
    }

    QByteArray file;
    file.resize(fileSize);
    ByteWriter out(file.data());

    out.put(fixed.header);
    out.put(fixed.trackChunkType);
    out.putBigEndian(static_cast<quint64>(metaTrackLength), 4);
    out.put(fixed.metaEventsBeforeTimeSignature);
    out.put(timeSignature);
    out.put(fixed.metaEventsBeforeTempoValue);
    out.putBigEndian(
        static_cast<quint64>(std::min(microsecondsPerMinute / tempo, largestMicrosecondsPerQuarter)), 3);
    out.put(fixed.endOfTrack);

    for (std::size_t track = 0; track < instrumentTrackCount; ++track) {
        out.put(fixed.trackChunkType);
        out.putBigEndian(static_cast<quint64>(trackLengths[track]), 4);
        out.put(fixed.programChanges[track]);
        if (track == metronomeTrack)
            out.put(clickLevel);
        if (track == metronomeTrack && shapedClick) {
            out.put(shapedCountIn);
            shaped.writeBody(out);
            out.put(fixed.endOfTrack);
            continue;
        }
        if (countIn)
            out.putRepeated(fixed.countInBeats[track], beatsPerBar);
        if (track < limbTrackCount)
            writeLimbBody(out, limbs[track], cycles, grooveBars);
        else if (track == metronomeTrack)
            out.putRepeated(fixed.countInBeats[metronomeTrack], clicks);
        else
            out.putRepeated(midi.bass, bassRepeats);
        out.put(fixed.endOfTrack);
    }

    Q_ASSERT(out.position() == file.constData() + file.size());
    return file;
}

} // namespace quintavo
