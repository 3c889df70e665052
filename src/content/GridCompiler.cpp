/*
 * Compiles one parsed drum grid into a sorted list of per-limb note events for a single pass, with
 * a diagnostic for each fault found. A GridCompilation holds the state of one compile. run first
 * turns the optional sticking line into a map from tick to hand, then compiles every grid line
 * stroke by stroke. Each stroke picks its limb, note and velocity and passes through add, which
 * keeps at most one stroke per limb per tick. Events are sorted only after all of them are added,
 * and passPosition turns ticks into bar and beat text for the messages.
 */
#include "GridCompiler.h"

#include "ContentRules.h"
#include "GridText.h"
#include "Instrument.h"

#include <algorithm>
#include <map>

namespace quintavo {

namespace {

// compileGrid makes a fresh one per call; its maps and result fill up during run and are never
// reset.
class GridCompilation {
public:
    GridCompilation(const PassShape& pass, const QString& file) : pass(pass), file(file) {}

    CompiledGrid run(const Grid& grid) {
        if (grid.sticking) {
            // The sticking line gets its own resolution. For example, 16 sticking steps in a
            // 4-beat pass with 480 ticks per beat put step 3 at tick 360. Rest steps add nothing,
            // and a step count that fits no resolution drops the whole sticking after its report.
            if (std::optional<int> ticksPerStep =
                    stepTicks(grid.sticking->stepCount, QStringLiteral("stick"), grid.sticking->line)) {
                for (qsizetype step = 0; step < grid.sticking->hands.size(); ++step) {
                    if (grid.sticking->hands[step])
                        stickingByTick[static_cast<int>(step) * *ticksPerStep] = *grid.sticking->hands[step];
                }
            }
        }
        // The sticking map must be complete before this loop, since limbFor reads it for every
        // stroke.
        for (const GridLine& line : grid.lines)
            compileLine(line);
        // Sorting waits until every event is added, because strokeByLimbAndTick stores positions
        // in result.events that a sort would move.
        std::sort(result.events.begin(), result.events.end(), [](const StrokeEvent& a, const StrokeEvent& b) {
            if (a.tick != b.tick)
                return a.tick < b.tick;
            if (a.limb != b.limb)
                return limbIndex(a.limb) < limbIndex(b.limb);
            return a.note < b.note;
        });
        return std::move(result);
    }

private:
    void report(int line, const QString& message) {
        result.diagnostics.append(Diagnostic{file, line, message});
    }

    // Ticks per step for a line of stepCount steps spanning the whole pass.
    std::optional<int> stepTicks(int stepCount, const QString& name, int line) {
        // Example for a 1-bar 4/4 pass with 480 ticks per beat: 16 steps give 4 per beat and 480 /
        // 4 = 120 ticks; 12 steps give 160. 2 steps fail the first test, but 4 % 2 == 0 gives 4 /
        // 2 × 480 = 960, half notes. 6 steps fit neither test and are reported.
        const int beats = pass.beats();
        if (stepCount % beats == 0 && contentRules::ticksPerBeat % (stepCount / beats) == 0)
            return contentRules::ticksPerBeat / (stepCount / beats);
        // Steps of whole beats: half notes, whole notes.
        if (beats % stepCount == 0)
            return beats / stepCount * contentRules::ticksPerBeat;
        const QString bars =
            pass.bars == 1 ? QStringLiteral("1 bar") : QStringLiteral("%1 bars").arg(pass.bars);
        report(line,
               QStringLiteral("the %1 line has %2 steps, which do not divide into %3 of %4 beats evenly "
                              "(per bar: %5 steps for eighths, %6 for sixteenths, %7 for triplets)")
                   .arg(name)
                   .arg(stepCount)
                   .arg(bars)
                   .arg(pass.beatsPerBar)
                   .arg(pass.beatsPerBar * 2)
                   .arg(pass.beatsPerBar * 4)
                   .arg(pass.beatsPerBar * 3));
        // No value tells the caller to skip the line; the fault has already been reported.
        return std::nullopt;
    }

    // Names a line in messages, such as "sn.L" for a snare line with a left-hand suffix.
    QString lineName(const GridLine& line) const {
        if (!line.hand)
            return line.code;
        return line.code + (*line.hand == Hand::left ? QStringLiteral(".L") : QStringLiteral(".R"));
    }

    // An unknown code or an unusable length drops this whole line after one diagnostic, while the
    // other lines still compile.
    void compileLine(const GridLine& line) {
        const Instrument* instrument = instrumentForCode(line.code);
        if (instrument == nullptr) {
            report(line.line, QStringLiteral("unknown instrument '%1'").arg(line.code));
            return;
        }
        const std::optional<int> ticksPerStep = stepTicks(line.stepCount, lineName(line), line.line);
        if (!ticksPerStep)
            return;
        for (const GridStroke& stroke : line.strokes)
            compileStroke(line, *instrument, stroke, stroke.step * *ticksPerStep);
    }

    // Precedence: a foot instrument keeps its usual limb, then a ".L"/".R" suffix wins, then the
    // sticking, then the usual limb. A suffix is taken even for a hand the instrument lacks, and
    // compileStroke then reports it. A sticking counts only where one of its steps falls on
    // exactly this tick.
    Limb limbFor(const GridLine& line, const Instrument& instrument, int tick) const {
        if (instrument.isFootInstrument())
            return instrument.usualLimb;
        if (line.hand)
            return limbOf(*line.hand);
        // A sticking names the hand of the drum both hands play; the ride or
        // the cross-stick above it stays with the one hand that has it.
        if (!instrument.notesFor(Limb::leftHand) || !instrument.notesFor(Limb::rightHand))
            return instrument.usualLimb;
        if (const auto found = stickingByTick.find(tick); found != stickingByTick.end())
            return limbOf(found->second);
        return instrument.usualLimb;
    }

    void compileStroke(const GridLine& line, const Instrument& instrument, const GridStroke& stroke,
                       int tick) {
        const Limb limb = limbFor(line, instrument, tick);
        const QString where = passPosition(tick, pass.beatsPerBar);
        const std::optional<StrokeNotes>& notes = instrument.notesFor(limb);
        if (!notes) {
            report(line.line, QStringLiteral("the %1 has no %2 in the kit (%3)")
                                  .arg(displayName(limb), instrument.name, where));
            return;
        }
        // Accent picks the accent note and velocity. Ghost replaces both note and velocity, while
        // buzz and open replace only the note, so an accented buzz keeps the accent velocity.
        int note = stroke.accent ? notes->accent : notes->normal;
        int strokeVelocity = stroke.accent ? velocity::accent : velocity::normal;
        switch (stroke.stroke) {
        case Stroke::normal:
        case Stroke::flam:
        case Stroke::drag:
            break;
        case Stroke::ghost:
            note = notes->ghost;
            strokeVelocity = velocity::ghost;
            break;
        case Stroke::buzz:
            if (!notes->buzz) {
                report(line.line, QStringLiteral("buzz strokes ('b') are for the snare only, not the %1 (%2)")
                                      .arg(instrument.name, where));
                return;
            }
            note = *notes->buzz;
            break;
        case Stroke::open:
            if (!notes->open) {
                report(line.line,
                       QStringLiteral("'o' (open) is for the right hand's hi-hat only, not the %1's %2 (%3)")
                           .arg(displayName(limb), instrument.name, where));
                return;
            }
            note = *notes->open;
            break;
        }
        // Every check on a flam or drag comes before its first add, so a rejected ornament leaves
        // no events behind.
        if (stroke.stroke != Stroke::flam && stroke.stroke != Stroke::drag) {
            add(StrokeEvent{tick, limb, note, strokeVelocity, line.code, false, line.line});
            return;
        }
        if (limb != Limb::leftHand && limb != Limb::rightHand) {
            report(line.line, QStringLiteral("flams and drags are played by the hands, not on the %1 (%2)")
                                  .arg(instrument.name, where));
            return;
        }
        // Grace notes go on the opposite hand: one at flamLead before the stroke for a flam, two
        // at the dragLeads before it for a drag.
        const Limb graceLimb = limb == Limb::leftHand ? Limb::rightHand : Limb::leftHand;
        const std::optional<StrokeNotes>& graceNotes = instrument.notesFor(graceLimb);
        if (!graceNotes) {
            report(line.line,
                   QStringLiteral("the grace notes of this %1 would need the %2 on the %3, which the "
                                  "kit does not have (%4)")
                       .arg(stroke.stroke == Stroke::flam ? QStringLiteral("flam") : QStringLiteral("drag"),
                            displayName(graceLimb), instrument.name, where));
            return;
        }
        const QList<int> leads =
            stroke.stroke == Stroke::flam ? QList<int>{flamLead} : QList<int>{dragLeads[0], dragLeads[1]};
        // The whole ornament moves later when its first grace note would
        // fall before the pass: a lane cannot reach into the pass before it,
        // which may be a different groove or a fill.
        const int shift = std::max(0, leads.first() - tick);
        // Example: a drag at tick 0 gets shift 40, putting its grace notes at 0 and 20 and the
        // stroke at 40. At tick 120 the shift is 0, so they land at 80, 100 and 120.
        for (const int lead : leads)
            add(StrokeEvent{tick + shift - lead, graceLimb, graceNotes->grace, velocity::grace, line.code,
                            true, line.line});
        add(StrokeEvent{tick + shift, limb, note, strokeVelocity, line.code, false, line.line});
    }

    // The first stroke at a (limb, tick) stays. A later one, grace notes included, is reported
    // with both source lines and dropped.
    void add(const StrokeEvent& event) {
        const auto key = std::make_pair(limbIndex(event.limb), event.tick);
        if (const auto found = strokeByLimbAndTick.find(key); found != strokeByLimbAndTick.end()) {
            const StrokeEvent& other = result.events[found->second];
            report(event.line,
                   QStringLiteral("the %1 plays two strokes at once, %2 (line %3) and %4 (line %5), "
                                  "at %6")
                       .arg(displayName(event.limb), describe(other))
                       .arg(other.line)
                       .arg(describe(event))
                       .arg(event.line)
                       .arg(passPosition(event.tick, pass.beatsPerBar)));
            return;
        }
        strokeByLimbAndTick[key] = result.events.size();
        result.events.append(event);
    }

    // Marks grace notes in clash messages so a reader can tell them from a written stroke on the
    // same line.
    static QString describe(const StrokeEvent& event) {
        return event.grace ? event.code + QStringLiteral(" grace note") : event.code;
    }

    PassShape pass;
    QString file;
    CompiledGrid result;
    // Tick to hand, only for the non-rest steps of the sticking line.
    std::map<int, Hand> stickingByTick;
    // (limbIndex, tick) to the position of that stroke in result.events.
    std::map<std::pair<int, int>, qsizetype> strokeByLimbAndTick;
};

} // namespace

// Example: 2 bars of 3 beats give 6 beats, which is 2880 ticks at 480 ticks per beat.
int PassShape::ticks() const {
    return beats() * contentRules::ticksPerBeat;
}

CompiledGrid compileGrid(const Grid& grid, const PassShape& pass, const QString& file) {
    return GridCompilation(pass, file).run(grid);
}

// Example with 4 beats per bar and 480 ticks per beat: tick 1560 is beat 3 with offset 120, giving
// "bar 1, beat 4 + 120 ticks". Bars and beats count from 1, and the offset is left out when the
// tick falls on a beat.
QString passPosition(int tick, int beatsPerBar) {
    const int beat = tick / contentRules::ticksPerBeat;
    const int offset = tick % contentRules::ticksPerBeat;
    QString text = QStringLiteral("bar %1, beat %2").arg(beat / beatsPerBar + 1).arg(beat % beatsPerBar + 1);
    if (offset != 0)
        text += QStringLiteral(" + %1 ticks").arg(offset);
    return text;
}

} // namespace quintavo
