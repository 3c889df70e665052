/*
 * Checks one pattern source and builds its compiled form. compilePattern runs a single-use
 * PatternCompilation: it reads the header, then either checks that a technique lesson holds only a
 * description or compiles the groove, fills and bass into lanes. Every fault is appended to the
 * shared diagnostics, and the pattern fails only when the list grew during this run. Header faults
 * that leave the pass length unknown clear passKnown, which stops lane compilation.
 * identifierFault checks an identifier's shape on its own and is also used by run.
 */
#include "PatternCompiler.h"

#include "ContentRules.h"
#include "GridCompiler.h"
#include "Instrument.h"
#include "LaneWriter.h"

#include <algorithm>
#include <numeric>

namespace quintavo {

namespace {

// The 'g' format drops trailing zeros, so two beats read "2 beats" and half a beat "0.5 beats";
// only exactly one beat is singular.
QString beatsText(int ticks) {
    const double beats = static_cast<double>(ticks) / contentRules::ticksPerBeat;
    const QString number = QString::number(beats, 'g', 6);
    return number +
           (ticks == contentRules::ticksPerBeat ? QStringLiteral(" beat") : QStringLiteral(" beats"));
}

class PatternCompilation {
public:
    PatternCompilation(const PatternSource& source, const PatternContext& context, Diagnostics& diagnostics)
        : source(source), context(context), diagnostics(diagnostics), errorsBefore(diagnostics.size()) {}

    // Faults are reported and the checks carry on, so one run gathers every fault of the pattern
    // rather than stopping at the first.
    std::optional<CompiledPattern> run() {
        compiled.identifier = source.identifier;
        compiled.file = context.file;
        compiled.line = source.line;
        compiled.description = source.description;
        if (std::optional<QString> fault = identifierFault(source.identifier))
            report(source.line, *fault);
        if (source.description.isEmpty())
            report(source.line,
                   QStringLiteral("the pattern has no description; add '>' lines that teach it"));
        readHeader();
        if (isTechniqueGenre(context.genreIdentifier))
            checkTechnique();
        else
            compileLanes();
        if (diagnostics.size() > errorsBefore)
            return std::nullopt;
        return compiled;
    }

private:
    void report(int line, const QString& message) {
        diagnostics.append(Diagnostic{context.file, line, message});
    }

    void readHeader() {
        const bool technique = isTechniqueGenre(context.genreIdentifier);
        // An out-of-range tempo is reported but still stored; only a technique lesson may leave
        // the tempo out and take techniqueTempo.
        if (source.tempo) {
            compiled.tempo = source.tempo->value;
            if (compiled.tempo < contentRules::minimumTempo || compiled.tempo > contentRules::maximumTempo)
                report(source.tempo->line, QStringLiteral("tempo %1 is outside %2 to %3 beats per minute")
                                               .arg(compiled.tempo)
                                               .arg(contentRules::minimumTempo)
                                               .arg(contentRules::maximumTempo));
        } else if (technique) {
            compiled.tempo = contentRules::techniqueTempo;
        } else {
            report(source.line, QStringLiteral("the pattern has no 'tempo:'"));
        }

        // A missing time signature means 4/4, and its faults are then reported on the pattern's
        // own line.
        compiled.timeSignature = source.timeSignature ? source.timeSignature->value : QStringLiteral("4/4");
        const int timeLine = source.timeSignature ? source.timeSignature->line : source.line;
        if (const std::optional<int> beats = supportedBeatsPerBar(compiled.timeSignature)) {
            compiled.beatsPerBar = *beats;
        } else {
            // An unsupported signature leaves beatsPerBar unset from the source and marks the pass
            // length unknown, so the grids are not compiled against it.
            passKnown = false;
            report(timeLine, QStringLiteral("time signature '%1' is not one the program plays (use: %2)")
                                 .arg(compiled.timeSignature, supportedTimeSignatureList()));
        }
        if (isRudimentGenre(context.genreIdentifier) && compiled.timeSignature != QLatin1String("4/4"))
            report(timeLine,
                   QStringLiteral("rudiments are written in 4/4: the program plays and counts them in "
                                  "four whatever the time signature says"));

        if (source.difficulty) {
            compiled.difficulty = source.difficulty->value;
            if (compiled.difficulty < contentRules::minimumDifficulty ||
                compiled.difficulty > contentRules::maximumDifficulty)
                report(source.difficulty->line,
                       QStringLiteral("difficulty %1 is outside 1 to 5").arg(compiled.difficulty));
        } else {
            report(source.line, QStringLiteral("the pattern has no 'difficulty:'"));
        }

        // Without 'bars:' compiled.bars keeps the value CompiledPattern starts with; a value other
        // than 1 or 2 also makes the pass length unknown.
        if (source.bars) {
            compiled.bars = source.bars->value;
            if (compiled.bars != 1 && compiled.bars != 2) {
                passKnown = false;
                report(source.bars->line, QStringLiteral("'bars:' is 1 or 2"));
            }
        }
    }

    // Each forbidden section is reported at its own line, fills at the first fill's line.
    void checkTechnique() {
        const QString message =
            QStringLiteral("a technique lesson is a description only: no %1 (its video is made separately)");
        if (source.groove)
            report(source.groove->line, message.arg(QStringLiteral("grid")));
        if (!source.fills.isEmpty())
            report(source.fills.first().line, message.arg(QStringLiteral("fills")));
        if (source.fillsFrom)
            report(source.fillsFrom->line, message.arg(QStringLiteral("fills")));
        if (source.bass)
            report(source.bass->line, message.arg(QStringLiteral("bass line")));
        if (source.crash)
            report(source.crash->line, message.arg(QStringLiteral("crash")));
        if (source.bars)
            report(source.bars->line, message.arg(QStringLiteral("bars")));
    }

    PassShape pass() const { return PassShape{compiled.beatsPerBar, compiled.bars}; }

    // A grid with faults adds them all to the shared list and yields no lanes; the pattern then
    // fails through run's count check.
    std::optional<CompiledLanes> lanesOf(const Grid& grid) {
        CompiledGrid compiledGrid = compileGrid(grid, pass(), context.file);
        if (!compiledGrid.diagnostics.isEmpty()) {
            diagnostics.append(compiledGrid.diagnostics);
            return std::nullopt;
        }
        return lanesOfEvents(compiledGrid.events);
    }

    CompiledLanes lanesOfEvents(const QList<StrokeEvent>& events) const {
        CompiledLanes lanes;
        // The four limb lanes are built by index through limbAtIndex, each one pass long, from the
        // same event list.
        for (int index = 0; index < 4; ++index)
            lanes.limbs[static_cast<size_t>(index)] =
                limbLaneBytes(limbAtIndex(index), events, pass().ticks());
        lanes.events = events;
        return lanes;
    }

    // The brush family is known by its brushes: any tap, slap or sweep in
    // the groove puts its click under the sweep.
    static int clickLevelFor(const QList<StrokeEvent>& groove) {
        const bool brushes = std::any_of(groove.begin(), groove.end(), [](const StrokeEvent& event) {
            return event.code == QLatin1String("br") || event.code == QLatin1String("sw");
        });
        return brushes ? contentRules::brushClickLevel : contentRules::fullClickLevel;
    }

    void compileLanes() {
        if (!passKnown)
            return; // a pass of unknown length cannot be checked
        if (!source.groove) {
            report(source.line, QStringLiteral("the pattern has no 'groove:'"));
            return;
        }
        compiled.groove = lanesOf(*source.groove);
        // The click level is set only when the groove compiled, since it is judged from the
        // groove's events.
        if (compiled.groove)
            compiled.clickLevel = clickLevelFor(compiled.groove->events);
        compileFills();
        compileBass();
    }

    // With 'fills from:' the origin's grids are compiled against this pattern's pass, and the
    // first fill that does not fit is reported once at the 'fills from:' line with its first
    // diagnostic. Otherwise each faulty fill reports its own diagnostics and the others are still
    // kept.
    void compileFills() {
        const QList<Grid>* fillGrids = &source.fills;
        // The crash is copied so that a shared origin can replace it with its own.
        std::optional<Sourced<CrashAccent>> crash = source.crash;
        if (source.fillsFrom) {
            const PatternSource* origin = fillsOrigin();
            if (origin == nullptr)
                return;
            fillGrids = &origin->fills;
            crash = origin->crash;
            for (const Grid& fill : origin->fills) {
                CompiledGrid compiledGrid = compileGrid(fill, pass(), context.file);
                if (!compiledGrid.diagnostics.isEmpty()) {
                    report(source.fillsFrom->line,
                           QStringLiteral("the fills of '%1' do not fit this pattern: line %2: %3")
                               .arg(origin->identifier)
                               .arg(compiledGrid.diagnostics.first().line)
                               .arg(compiledGrid.diagnostics.first().message));
                    return;
                }
                compiled.fills.append(lanesOfEvents(compiledGrid.events));
            }
        } else {
            for (const Grid& fill : *fillGrids) {
                if (std::optional<CompiledLanes> lanes = lanesOf(fill))
                    compiled.fills.append(*lanes);
            }
        }
        if (!crash)
            return;
        // fillGrids points at whichever list the fills came from, so shared fills count here too.
        if (fillGrids->isEmpty()) {
            report(crash->line,
                   QStringLiteral("'crash:' sets the accent after a fill; this pattern has no fills"));
            return;
        }
        if (crash->value.note != contentRules::crashNote)
            report(crash->line,
                   QStringLiteral("the crash accent is note 57, the sound font's only crash cymbal"));
        // Only the upper bound is checked here; the crash is stored even after a fault, and the
        // pattern fails through the count check anyway.
        if (crash->value.velocity > 127)
            report(crash->line, QStringLiteral("a crash velocity is 1 to 127 ('off' for none)"));
        compiled.crash = crash->value;
    }

    // The checks run in order and stop at the first fault, returning nullptr so compileFills adds
    // nothing.
    const PatternSource* fillsOrigin() {
        const int line = source.fillsFrom->line;
        if (!source.fills.isEmpty()) {
            report(line, QStringLiteral("a pattern with 'fills from:' has no fills of its own"));
            return nullptr;
        }
        if (source.crash) {
            report(source.crash->line,
                   QStringLiteral("the crash comes with the fills from '%1'; set it there")
                       .arg(source.fillsFrom->value));
            return nullptr;
        }
        const PatternSource* origin = nullptr;
        if (context.siblings != nullptr) {
            // When identifiers repeat, the last matching sibling wins.
            for (const PatternSource& sibling : *context.siblings) {
                if (sibling.identifier == source.fillsFrom->value)
                    origin = &sibling;
            }
        }
        if (origin == nullptr) {
            report(line, QStringLiteral("no pattern '%1' in this file to take fills from")
                             .arg(source.fillsFrom->value));
            return nullptr;
        }
        // This check comes after the lookup because the pattern itself is among the siblings.
        if (origin->identifier == source.identifier) {
            report(line, QStringLiteral("a pattern cannot take its fills from itself"));
            return nullptr;
        }
        if (origin->fills.isEmpty()) {
            report(line, QStringLiteral("'%1' has no fills of its own to share").arg(origin->identifier));
            return nullptr;
        }
        return origin;
    }

    void compileBass() {
        if (!source.bass)
            return;
        const BassLine& bass = *source.bass;
        if (bass.bars < 1 || bass.bars > contentRules::maximumBassBars) {
            report(bass.line, QStringLiteral("a bass line has 1 to 8 bars, not %1").arg(bass.bars));
            return;
        }
        // The player repeats a bass line every so many passes of the groove,
        // so a two-bar groove takes a line of whole passes.
        if (bass.bars % compiled.bars != 0) {
            report(bass.line, QStringLiteral("a two-bar groove takes a bass line of 2, 4, 6 or 8 bars, not %1")
                                  .arg(bass.bars));
            return;
        }
        if (bass.notes.isEmpty())
            return; // every token was a fault, already reported
        if (std::none_of(bass.notes.begin(), bass.notes.end(),
                         [](const BassNote& note) { return note.pitch; })) {
            report(bass.line, QStringLiteral("the bass line has no notes"));
            return;
        }
        // For example, in 3/4 a bar is 3 beats' worth of ticks, so 'bass: 2' needs notes lasting 6
        // beats in all.
        const int barTicks = compiled.beatsPerBar * contentRules::ticksPerBeat;
        const int loopTicks = bass.bars * barTicks;
        const int totalTicks =
            std::accumulate(bass.notes.begin(), bass.notes.end(), 0,
                            [](int sum, const BassNote& note) { return sum + note.ticks; });
        bool fits = true;
        // Each wrong bar is reported; the total is then left unchecked, so the same shortfall is
        // not reported twice.
        if (!bass.barTicks.isEmpty()) {
            for (qsizetype bar = 0; bar < bass.barTicks.size(); ++bar) {
                if (bass.barTicks[bar] != barTicks) {
                    report(bass.line, QStringLiteral("bar %1 of the bass line lasts %2; a bar of %3 lasts %4")
                                          .arg(bar + 1)
                                          .arg(beatsText(bass.barTicks[bar]), compiled.timeSignature,
                                               beatsText(barTicks)));
                    fits = false;
                }
            }
        }
        if (fits && totalTicks != loopTicks) {
            report(bass.line, QStringLiteral("the bass line lasts %1; 'bass: %2' in %3 needs %4")
                                  .arg(beatsText(totalTicks))
                                  .arg(bass.bars)
                                  .arg(compiled.timeSignature, beatsText(loopTicks)));
            fits = false;
        }
        if (fits)
            compiled.bass =
                CompiledBass{bass.bars / compiled.bars, bass.notes, bassLaneBytes(bass.notes, loopTicks)};
    }

    const PatternSource& source;
    const PatternContext& context;
    Diagnostics& diagnostics;
    qsizetype errorsBefore = 0;
    bool passKnown = true;
    CompiledPattern compiled;
};

} // namespace

std::optional<CompiledPattern> compilePattern(const PatternSource& source, const PatternContext& context,
                                              Diagnostics& diagnostics) {
    return PatternCompilation(source, context, diagnostics).run();
}

// The checks run in order and return the first fault. For example, "01Funk 1=Alt" gives the name
// "Funk 1" and the secondary name "Alt", while "01 Funk" fails because its name has a leading
// space.
std::optional<QString> identifierFault(const QString& identifier) {
    const QString shape = QStringLiteral("an identifier is a two-digit sort prefix and a name, such as "
                                         "'01Funk 1', not '%1'")
                              .arg(identifier);
    if (!hasSortPrefix(identifier))
        return shape;
    if (identifier.contains(QLatin1Char('/')))
        return QStringLiteral("'/' cannot be part of an identifier: it names picture and video files");
    if (identifier.count(QLatin1Char('=')) > 1)
        return QStringLiteral("an identifier has at most one '=', before the secondary name");
    // The text before any '=' loses its two prefix characters, leaving the name.
    const QString name = identifier.section(QLatin1Char('='), 0, 0).mid(2);
    if (name.isEmpty() || name != name.trimmed())
        return shape;
    if (identifier.contains(QLatin1Char('='))) {
        const QString secondary = identifier.section(QLatin1Char('='), 1);
        if (secondary.isEmpty() || secondary != secondary.trimmed())
            return QStringLiteral(
                "the secondary name after '=' must not be empty or start or end with a space");
    }
    return std::nullopt;
}

} // namespace quintavo
