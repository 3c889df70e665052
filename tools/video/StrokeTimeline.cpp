/*
 * Turns a video source's rhythm grid into one list of sounding strokes, and converts ticks into
 * frames, samples and seconds. buildTimeline reads each voice's step string and picks a limb for
 * each stroke: an explicit hand, then a sticking letter, then the instrument's usual limb. It then
 * lets resolveNote fill in channel, note, velocity and length. Each fault is appended to
 * diagnostics when given, and any fault yields no timeline. Only when every voice reads without
 * fault is the list sorted, checked against the frame grid and the 15 to 60 s limit, and its
 * same-note overlaps shortened.
 */
#include "StrokeTimeline.h"

#include "content/Instrument.h"

#include <algorithm>
#include <map>

namespace quintavo {

namespace {

// Stick heights on the 0 to 1 scale of StrokeHeights; heightsOf pairs them as the start and end of
// a stroke.
constexpr double high = 1.0;
constexpr double middle = 0.55;
constexpr double low = 0.2;
constexpr double fingerStart = 0.35;

// The metronome's fixed channel and note, used for every "click" stroke whatever its kind.
constexpr int metronomeChannel = 4;
constexpr int metronomeClick = 37;
// Default sounding length of a stroke in ticks, cut later by shortenOverlaps when the same note
// returns sooner.
constexpr int releaseTicks = 60;
// A brush sweep keeps sounding for most of its beat: the sweep is one
// continuous motion, not a stroke.
constexpr int sweepTicks = 440;

// The caller filters out rests ('-' and '.') first, so any other unlisted character returns none
// and is reported as an unknown stroke.
std::optional<StrokeKind> kindOfSymbol(QChar symbol) {
    switch (symbol.unicode()) {
    case 'x': return StrokeKind::normal;
    case 'X': return StrokeKind::accent;
    case 'F': return StrokeKind::full;
    case 'D': return StrokeKind::down;
    case 't': return StrokeKind::tap;
    case 'u': return StrokeKind::up;
    case 'w': return StrokeKind::wrist;
    case 'f': return StrokeKind::finger;
    case 'g': return StrokeKind::ghost;
    case 'o': return StrokeKind::open;
    case 'h': return StrokeKind::heel;
    default: return std::nullopt;
    }
}

// Heel strokes get velocity 0, which marks them as silent motions that shortenOverlaps skips.
int velocityOf(StrokeKind kind) {
    switch (kind) {
    case StrokeKind::accent:
    case StrokeKind::full:
    case StrokeKind::down: return velocity::accent;
    case StrokeKind::finger: return 80;
    case StrokeKind::tap:
    case StrokeKind::up: return 45;
    case StrokeKind::ghost: return velocity::ghost;
    case StrokeKind::heel: return 0;
    case StrokeKind::normal:
    case StrokeKind::wrist:
    case StrokeKind::open: break;
    }
    return velocity::normal;
}

bool isAccented(StrokeKind kind) {
    return kind == StrokeKind::accent || kind == StrokeKind::full || kind == StrokeKind::down;
}

// Sets channel and note for the stroke's limb, or says why it cannot sound.
std::optional<QString> resolveNote(VideoStroke& stroke) {
    // The metronome needs no instrument or limb: accented clicks play at 127, all others at normal
    // velocity.
    if (stroke.code == QLatin1String("click")) {
        stroke.channel = metronomeChannel;
        stroke.note = metronomeClick;
        stroke.velocity = isAccented(stroke.kind) ? 127 : velocity::normal;
        return std::nullopt;
    }
    const Instrument* instrument = instrumentForCode(stroke.code);
    if (!instrument)
        return QStringLiteral("unknown instrument \"%1\" (%2, click)").arg(stroke.code, instrumentCodeList());
    // An explicit or sticking-derived limb wins; otherwise the instrument's usual limb picks the
    // note set, and a limb with no note set for this instrument is an error.
    const Limb limb = stroke.limb.value_or(instrument->usualLimb);
    const std::optional<StrokeNotes>& notes = instrument->notesFor(limb);
    if (!notes)
        return QStringLiteral("the %1 plays no %2").arg(displayName(limb), instrument->name);
    stroke.channel = limbChannel(limb);
    stroke.velocity = velocityOf(stroke.kind);
    // A heel is accepted only on "hf"; it keeps note 0 and, with velocity 0, never sounds.
    if (stroke.kind == StrokeKind::heel) {
        if (stroke.code != QLatin1String("hf"))
            return QStringLiteral("\"h\" (the heel) belongs on the hi-hat foot line only");
        stroke.note = 0;
    } else if (stroke.kind == StrokeKind::open) {
        if (!notes->open)
            return QStringLiteral("\"o\" (open) on the %1, which has no open stroke").arg(instrument->name);
        stroke.note = *notes->open;
    } else if (stroke.kind == StrokeKind::ghost) {
        stroke.note = notes->ghost;
    } else {
        stroke.note = isAccented(stroke.kind) ? notes->accent : notes->normal;
    }
    // Brush sweeps ("sw") hold for sweepTicks so the sound covers the sweep; every other resolved
    // stroke gets releaseTicks.
    stroke.lengthTicks = stroke.code == QLatin1String("sw") ? sweepTicks : releaseTicks;
    return std::nullopt;
}

// Ticks per step for a line of this many steps, or none when the steps do
// not divide the pass into whole ticks.
std::optional<int> ticksPerStep(qsizetype steps, int loopTicks) {
    // Example: 16 steps over one 4/4 bar (1920 ticks) give 120 ticks each, and 12 steps give 160.
    // Seven steps leave a remainder and fail, and so does zero.
    if (steps == 0 || loopTicks % steps != 0)
        return std::nullopt;
    return static_cast<int>(loopTicks / steps);
}

// A note is released before the same note on the same channel sounds again.
void shortenOverlaps(std::vector<VideoStroke>& strokes, int loopTicks) {
    // Strokes are grouped by channel and note. The caller sorts by tick first, so each list is in
    // time order. Silent strokes are left out.
    std::map<std::pair<int, int>, std::vector<VideoStroke*>> byNote;
    for (VideoStroke& stroke : strokes)
        if (stroke.velocity > 0)
            byNote[{stroke.channel, stroke.note}].push_back(&stroke);
    for (auto& [key, list] : byNote) {
        for (std::size_t index = 0; index < list.size(); ++index) {
            // The last stroke's successor is the first one plus loopTicks, wrapping round the
            // loop. Example: with loop 1920 and one note at ticks 0 and 1900 with length 60, the
            // stroke at 1900 gets min(60, 1920 − 1900) = 20. Two strokes of one note on the same
            // tick give the earlier one length 0.
            const int next = index + 1 < list.size() ? list[index + 1]->tick : list.front()->tick + loopTicks;
            list[index]->lengthTicks = std::min(list[index]->lengthTicks, next - list[index]->tick);
        }
    }
}

} // namespace

// Kinds not listed (normal, wrist, open, heel) start and end at middle height.
StrokeHeights heightsOf(StrokeKind kind) {
    switch (kind) {
    case StrokeKind::full:
    case StrokeKind::accent: return {high, high};
    case StrokeKind::down: return {high, low};
    case StrokeKind::tap:
    case StrokeKind::ghost: return {low, low};
    case StrokeKind::up: return {low, high};
    case StrokeKind::finger: return {fingerStart, middle};
    case StrokeKind::normal:
    case StrokeKind::wrist:
    case StrokeKind::open:
    case StrokeKind::heel: break;
    }
    return {middle, middle};
}

QString strokeLabel(StrokeKind kind) {
    switch (kind) {
    case StrokeKind::full: return QStringLiteral("Full");
    case StrokeKind::down: return QStringLiteral("Down");
    case StrokeKind::tap: return QStringLiteral("Tap");
    case StrokeKind::up: return QStringLiteral("Up");
    case StrokeKind::wrist: return QStringLiteral("Wrist");
    case StrokeKind::finger: return QStringLiteral("Fingers");
    default: return {};
    }
}

// The comparison is of optionals, so passing none selects the strokes without a limb, which are
// the metronome's. Order follows the timeline.
std::vector<VideoStroke> StrokeTimeline::strokesOf(std::optional<Limb> limb) const {
    std::vector<VideoStroke> list;
    std::copy_if(strokes.begin(), strokes.end(), std::back_inserter(list),
                 [&](const VideoStroke& stroke) { return stroke.limb == limb; });
    return list;
}

std::optional<StrokeTimeline> buildTimeline(const VideoSource& source, Diagnostics* diagnostics) {
    bool failed = false;
    // Records the fault and keeps going, so one run reports every problem it meets; failed decides
    // the result at the two checkpoints below.
    auto fault = [&](int line, const QString& message) {
        failed = true;
        if (diagnostics)
            diagnostics->append(Diagnostic{source.file, line, message});
    };
    StrokeTimeline timeline;
    timeline.tempo = source.tempo;
    timeline.beatsPerBar = source.beatsPerBar;
    // Example: 2 bars of 4 beats give 2 × 4 × 480 = 3840 ticks.
    timeline.loopTicks = source.bars * source.beatsPerBar * StrokeTimeline::ticksPerBeat;

    std::optional<int> stickStep;
    if (!source.sticking.isEmpty()) {
        // The sticking line is spread over the whole loop like a voice, so its step count must
        // divide the loop too.
        stickStep = ticksPerStep(source.sticking.size(), timeline.loopTicks);
        if (!stickStep)
            fault(source.stickingLine, QStringLiteral("%1 sticking steps do not divide %2 bars of %3 beats evenly")
                                           .arg(source.sticking.size())
                                           .arg(source.bars)
                                           .arg(source.beatsPerBar));
    }
    for (const VideoVoice& voice : source.voices) {
        const std::optional<int> step = ticksPerStep(voice.steps.size(), timeline.loopTicks);
        if (!step) {
            fault(voice.line, QStringLiteral("%1 steps do not divide %2 bars of %3 beats evenly")
                                  .arg(voice.steps.size())
                                  .arg(source.bars)
                                  .arg(source.beatsPerBar));
            // Without a step size the voice's ticks cannot be placed, so the whole voice is
            // skipped.
            continue;
        }
        const Instrument* instrument = instrumentForCode(voice.code);
        // A hand suffix on a foot instrument is reported, but the voice is still read.
        if (voice.limb && instrument && instrument->isFootInstrument())
            fault(voice.line, QStringLiteral("feet take no hand suffix"));
        for (qsizetype index = 0; index < voice.steps.size(); ++index) {
            const QChar symbol = voice.steps.at(index);
            if (symbol == QLatin1Char('-') || symbol == QLatin1Char('.'))
                continue;
            const std::optional<StrokeKind> kind = kindOfSymbol(symbol);
            if (!kind) {
                fault(voice.line, QStringLiteral("unknown stroke \"%1\" at step %2").arg(symbol).arg(index + 1));
                continue;
            }
            VideoStroke stroke;
            // Example: step 120 and index 5 give tick 600.
            stroke.tick = static_cast<int>(index) * *step;
            stroke.kind = *kind;
            stroke.code = voice.code;
            if (voice.code != QLatin1String("click")) {
                stroke.limb = voice.limb;
                // Sticking letters apply only to hand instruments with no explicit hand, and only
                // to strokes landing on a sticking step. With 8 letters over 1920 ticks (step
                // 240), a stroke at tick 120 gets no letter and falls back to the usual limb.
                // Letters other than R and L fall back the same way.
                if (!stroke.limb && instrument && !instrument->isFootInstrument() && stickStep &&
                    stroke.tick % *stickStep == 0) {
                    const QChar hand = source.sticking.at(stroke.tick / *stickStep);
                    if (hand == QLatin1Char('R'))
                        stroke.limb = Limb::rightHand;
                    else if (hand == QLatin1Char('L'))
                        stroke.limb = Limb::leftHand;
                }
                if (!stroke.limb && instrument)
                    stroke.limb = instrument->usualLimb;
            }
            if (const std::optional<QString> problem = resolveNote(stroke)) {
                fault(voice.line, *problem);
                // After the first stroke that cannot be resolved, the rest of this voice is
                // dropped, so one voice yields at most one such message.
                break;
            }
            timeline.strokes.push_back(stroke);
        }
    }
    if (failed)
        return std::nullopt;

    // A stable sort keeps voice order among strokes on the same tick.
    std::stable_sort(timeline.strokes.begin(), timeline.strokes.end(),
                     [](const VideoStroke& a, const VideoStroke& b) { return a.tick < b.tick; });
    for (std::size_t index = 1; index < timeline.strokes.size(); ++index) {
        const VideoStroke& a = timeline.strokes[index - 1];
        const VideoStroke& b = timeline.strokes[index];
        // Only neighbours in the sorted list are compared. The bar is tick ÷ ticks per bar + 1,
        // e.g. tick 2000 in 4/4 gives bar 2.
        if (a.tick == b.tick && a.limb == b.limb && a.limb)
            fault(0, QStringLiteral("the %1 plays two strokes at once in bar %2")
                         .arg(displayName(*a.limb))
                         .arg(a.tick / (source.beatsPerBar * StrokeTimeline::ticksPerBeat) + 1));
    }
    // Checked at normal speed only: a tick on a frame stays on one at slowdown 2, since doubling
    // the product keeps it a multiple of 4 × tempo.
    const VideoClock clock(source.tempo, 1);
    for (const VideoStroke& stroke : timeline.strokes) {
        if (!clock.isOnFrame(stroke.tick)) {
            fault(0, QStringLiteral("at tempo %1 a stroke in bar %2 falls between two video frames; choose a "
                                    "tempo where every step lasts whole frames (60, 75, 90, 100, 120 …)")
                         .arg(source.tempo)
                         .arg(stroke.tick / (source.beatsPerBar * StrokeTimeline::ticksPerBeat) + 1));
            break;
        }
    }
    // Example: 4 bars of 4/4 at tempo 60 are 7680 ticks, and 7680 × 60 ÷ (60 × 480) = 16 s. The
    // half-speed variant doubles this, so its source may last at most 30 s.
    const double seconds = clock.secondsAt(timeline.loopTicks);
    if (seconds < 15 || seconds > 60 || !clock.isOnFrame(timeline.loopTicks))
        fault(0, QStringLiteral("the loop lasts %1 s; it must last 15 to 60 s and whole frames")
                     .arg(seconds, 0, 'f', 2));
    else if (source.hasSlowVariant && 2 * seconds > 60)
        fault(0, QStringLiteral("the half-speed loop would last %1 s, more than 60 s").arg(2 * seconds, 0, 'f', 2));
    if (failed)
        return std::nullopt;
    // Runs last, after sorting, because it needs each note's strokes in tick order.
    shortenOverlaps(timeline.strokes, timeline.loopTicks);
    return timeline;
}

std::optional<StrokeTimeline> mirroredForLeftHand(const StrokeTimeline& timeline, QString* error) {
    StrokeTimeline mirrored = timeline;
    for (VideoStroke& stroke : mirrored.strokes) {
        if (!stroke.isHand())
            continue;
        // Only hand strokes move; feet and the metronome keep their notes.
        stroke.limb = stroke.limb == Limb::leftHand ? Limb::rightHand : Limb::leftHand;
        // resolveNote resets the length to the default, so the length already cut by
        // shortenOverlaps is saved and put back.
        const int length = stroke.lengthTicks;
        if (const std::optional<QString> problem = resolveNote(stroke)) {
            if (error)
                *error = *problem;
            // The first stroke the other hand cannot play fails the whole mirror.
            return std::nullopt;
        }
        stroke.lengthTicks = length;
    }
    return mirrored;
}

// Example at tempo 120: tick 480 gives 7200, a multiple of 480, so it starts frame 15. Tick 120
// gives 1800, which is 3.75 frames, so it is off the frame grid.
bool VideoClock::isOnFrame(int tick) const {
    // A frame lasts 4 × tempo ÷ (15 × slowdown) ticks.
    return (static_cast<qint64>(tick) * 15 * slowdown) % (4 * tempo) == 0;
}

int VideoClock::frameAt(int tick) const {
    // Integer division truncates, so a tick between frames gives the frame it falls in: at tempo
    // 120, tick 100 gives 1500 ÷ 480 = frame 3.
    return static_cast<int>(static_cast<qint64>(tick) * 15 * slowdown / (4 * tempo));
}

double VideoClock::tickAtFrame(int frame) const {
    // Inverse of frameAt without rounding: frame 15 at tempo 120 gives tick 480.
    return frame * 4.0 * tempo / (15.0 * slowdown);
}

// Example: tick 480 at tempo 120 gives 480 × 6000 ÷ 120 = 24000 samples, half a second.
qint64 VideoClock::sampleAt(int tick) const {
    // 60 s per beat ÷ 480 ticks per beat × 48000 samples per second.
    return static_cast<qint64>(tick) * 6000 * slowdown / tempo;
}

double VideoClock::secondsAt(int tick) const {
    // Example: 480 ticks at tempo 120 last 0.5 s, and 1 s at slowdown 2.
    return tick * 60.0 * slowdown / (tempo * 480.0);
}

} // namespace quintavo
