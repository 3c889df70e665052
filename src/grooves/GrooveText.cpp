/*
 * Converts between a Groove and .drums text. grooveDrumsText writes the header lines, the
 * description as "> " paragraphs, one grid row per GrooveRow and a stick row when any step has a
 * hand. readGrooveDrums parses with the catalogue parser and takes the first pattern that has a
 * groove grid. It clamps tempo and difficulty, refuses unsupported time signatures and bar counts,
 * and puts every grid line onto the finest step grid that all of them share. Parts it drops or
 * moves are listed in the reading's adjustments instead of failing the read.
 */
#include "GrooveText.h"

#include "content/ContentRules.h"
#include "content/DrumsParser.h"
#include "content/GridText.h"
#include "content/Instrument.h"

#include <QTextStream>
#include <numeric>

namespace quintavo {

namespace {

// Puts a "|" before each bar but the first: 16 symbols at 8 steps per bar give
// "xxxxxxxx|xxxxxxxx".
QString stepText(const QList<QChar>& symbols, int stepsPerBar) {
    QString text;
    for (qsizetype index = 0; index < symbols.size(); ++index) {
        if (index > 0 && index % stepsPerBar == 0)
            text += QLatin1Char('|');
        text += symbols[index];
    }
    return text;
}

// A row without a hand is its instrument code alone; a row with one gets ".L" or ".R".
QString rowLabel(const GrooveRow& row) {
    QString label = row.code;
    if (row.hand)
        label += *row.hand == Hand::left ? QStringLiteral(".L") : QStringLiteral(".R");
    return label;
}

// One "file:line: message" line per diagnostic.
QString diagnosticsText(const Diagnostics& diagnostics) {
    QStringList lines;
    for (const Diagnostic& diagnostic : diagnostics)
        lines.append(QStringLiteral("%1:%2: %3").arg(diagnostic.file).arg(diagnostic.line).arg(diagnostic.message));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString grooveDrumsText(const Groove& groove) {
    QString text;
    QTextStream out(&text);
    out << "# A groove written in Quintavo.\n";
    out << "subgenre: " << grooveSubGenreIdentifier << "\n\n";
    // The "00" before the name is a sort prefix that readGrooveDrums removes through
    // hasSortPrefix.
    out << "pattern: 00" << groove.name << '\n';
    out << "tempo: " << groove.tempo << '\n';
    out << "time: " << groove.timeSignature << '\n';
    out << "difficulty: " << groove.difficulty << '\n';
    if (groove.bars != 1)
        out << "bars: " << groove.bars << '\n';
    // Empty lines are dropped and each paragraph has its white space collapsed, with a lone ">"
    // between paragraphs; several blank lines between paragraphs come back as one paragraph break.
    const QStringList paragraphs = groove.description.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        if (index > 0)
            out << ">\n";
        out << "> " << paragraphs[index].simplified() << '\n';
    }
    out << "groove:\n";
    const int stepsPerBar = groove.beatsPerBar() * groove.stepsPerBeat;
    // Every row is written, struck or not: the rows are the kit the user set
    // up for the groove, and a rest line plays nothing.
    for (const GrooveRow& row : groove.rows) {
        // Each row is laid on exactly stepCount symbols: missing steps stay "-", and steps past
        // stepCount are not written.
        QList<QChar> symbols(groove.stepCount(), QLatin1Char('-'));
        for (qsizetype step = 0; step < row.steps.size() && step < symbols.size(); ++step) {
            const GrooveStep& value = row.steps[step];
            if (!value.isRest())
                symbols[step] = gridSymbol(GridStroke{0, *value.stroke, value.accent});
        }
        // The label is padded to six columns so that the grids of rows with short labels line up.
        out << "  " << rowLabel(row).leftJustified(6) << ' ' << stepText(symbols, stepsPerBar) << '\n';
    }
    // The stick row is written only when at least one step has a hand.
    const bool anyHand =
        std::any_of(groove.sticking.begin(), groove.sticking.end(), [](const auto& hand) { return hand.has_value(); });
    if (anyHand) {
        QList<QChar> symbols(groove.stepCount(), QLatin1Char('-'));
        for (qsizetype step = 0; step < groove.sticking.size() && step < symbols.size(); ++step) {
            if (groove.sticking[step])
                symbols[step] = *groove.sticking[step] == Hand::left ? QLatin1Char('L') : QLatin1Char('R');
        }
        out << "  " << QStringLiteral("stick").leftJustified(6) << ' ' << stepText(symbols, stepsPerBar) << '\n';
    }
    out.flush();
    return text;
}

Result<GrooveReading> readGrooveDrums(const QString& file, const QString& text) {
    const ParsedDrumsFile parsed = parseDrumsFile(file, text);
    if (!parsed.diagnostics.isEmpty())
        return Failure{diagnosticsText(parsed.diagnostics)};
    // Patterns without a groove grid are passed over; only the first one that has a grid is used.
    const PatternSource* source = nullptr;
    for (const PatternSource& pattern : parsed.subGenre.patterns) {
        if (pattern.groove) {
            source = &pattern;
            break;
        }
    }
    if (source == nullptr)
        return Failure{QStringLiteral("%1: the file has no pattern with a 'groove:' grid").arg(file)};

    GrooveReading reading;
    Groove& groove = reading.groove;
    // The name is the identifier up to its first '=', with the sort prefix removed and surrounding
    // spaces trimmed, so "00Funk 9" reads as "Funk 9".
    groove.name = source->identifier.section(QLatin1Char('='), 0, 0);
    if (hasSortPrefix(groove.name))
        groove.name = groove.name.mid(2);
    groove.name = groove.name.trimmed();
    if (source->tempo)
        groove.tempo = std::clamp(source->tempo->value, contentRules::minimumTempo, contentRules::maximumTempo);
    if (source->timeSignature) {
        if (!supportedBeatsPerBar(source->timeSignature->value))
            return Failure{QStringLiteral("%1:%2: time signature '%3' is not one the program plays (use: %4)")
                               .arg(file)
                               .arg(source->timeSignature->line)
                               .arg(source->timeSignature->value, supportedTimeSignatureList())};
        groove.timeSignature = source->timeSignature->value;
    }
    if (source->difficulty)
        groove.difficulty =
            std::clamp(source->difficulty->value, contentRules::minimumDifficulty, contentRules::maximumDifficulty);
    if (source->bars) {
        if (source->bars->value != 1 && source->bars->value != 2)
            return Failure{QStringLiteral("%1:%2: 'bars:' is 1 or 2").arg(file).arg(source->bars->line)};
        groove.bars = source->bars->value;
    }
    groove.description = source->description;

    // The finest grid every line fits on: each line's step is a whole
    // number of ticks, and the groove's step their greatest common divisor.
    const Grid& grid = *source->groove;
    // Ticks in one pass of the groove. For one 4/4 bar with T ticks per beat, a 16-step line gets
    // 4T/16 = T/4 ticks per step and a 12-step line gets T/3; their gcd is T/12, so stepsPerBeat
    // becomes 12 when T is divisible by 12.
    const int passTicks = groove.bars * groove.beatsPerBar() * contentRules::ticksPerBeat;
    const auto ticksPerStep = [&](int stepCount, int line) -> Result<int> {
        // A line with no steps, or a step count that does not divide the pass, fails with that
        // line's number.
        if (stepCount > 0 && passTicks % stepCount == 0)
            return passTicks / stepCount;
        return Failure{QStringLiteral("%1:%2: %3 steps do not divide the pass into equal steps")
                           .arg(file)
                           .arg(line)
                           .arg(stepCount)};
    };
    int gridTicks = 0;
    for (const GridLine& line : grid.lines) {
        const Result<int> lineTicks = ticksPerStep(line.stepCount, line.line);
        if (!lineTicks)
            return lineTicks.error();
        gridTicks = std::gcd(gridTicks, *lineTicks);
    }
    if (grid.sticking) {
        const Result<int> stickTicks = ticksPerStep(grid.sticking->stepCount, grid.sticking->line);
        if (!stickTicks)
            return stickTicks.error();
        gridTicks = std::gcd(gridTicks, *stickTicks);
    }
    // gridTicks stays 0 only when the grid has no lines and no stick line; otherwise the common
    // step must also divide a beat and give at most maximumStepsPerBeat steps.
    if (gridTicks == 0 || contentRules::ticksPerBeat % gridTicks != 0 ||
        contentRules::ticksPerBeat / gridTicks > maximumStepsPerBeat)
        return Failure{QStringLiteral("%1:%2: the grid's lines do not share a grid of at most %3 steps per beat")
                           .arg(file)
                           .arg(grid.line)
                           .arg(maximumStepsPerBeat)};
    groove.stepsPerBeat = contentRules::ticksPerBeat / gridTicks;
    const int stepCount = groove.stepCount();
    for (const GridLine& line : grid.lines) {
        // The loop above has already checked every line, so this Result always holds a value here.
        const int factor = *ticksPerStep(line.stepCount, line.line) / gridTicks;
        GrooveRow row{line.code, line.hand, QList<GrooveStep>(stepCount)};
        for (const GridStroke& stroke : line.strokes)
            row.steps[stroke.step * factor] = GrooveStep{stroke.stroke, stroke.accent};
        // Two lines of one instrument and hand are one row here; where both
        // strike a step, the first line's stroke stays.
        bool merged = false;
        for (GrooveRow& existing : groove.rows) {
            if (existing.code == row.code && existing.hand == row.hand) {
                // Only the rests of the row already present are filled, so where both lines strike
                // a step, the earlier line's stroke stays.
                for (int step = 0; step < stepCount; ++step) {
                    if (existing.steps[step].isRest())
                        existing.steps[step] = row.steps[step];
                }
                merged = true;
            }
        }
        // Rows keep the order in which their instrument and hand first appear.
        if (!merged)
            groove.rows.append(row);
        // A line that had to be spread onto a finer grid is reported, though its timing is kept.
        if (factor != 1)
            reading.adjustments.append(QStringLiteral("line %1 (%2) was put on a grid of %3 steps per beat")
                                           .arg(line.line)
                                           .arg(line.code)
                                           .arg(groove.stepsPerBeat));
    }
    if (grid.sticking) {
        const int factor = *ticksPerStep(grid.sticking->stepCount, grid.sticking->line) / gridTicks;
        // Sticking is spread the same way, and the steps in between have no hand.
        groove.sticking = QList<std::optional<Hand>>(stepCount);
        for (qsizetype step = 0; step < grid.sticking->hands.size(); ++step)
            groove.sticking[step * factor] = grid.sticking->hands[step];
    }
    // Fills, a bass line and any further patterns are dropped with a note rather than refused.
    if (!source->fills.isEmpty() || source->fillsFrom)
        reading.adjustments.append(QStringLiteral("the fills were left out: a groove is one pass"));
    if (source->bass)
        reading.adjustments.append(QStringLiteral("the bass line was left out"));
    if (parsed.subGenre.patterns.size() > 1)
        reading.adjustments.append(
            QStringLiteral("only the pattern on line %1 was read; the file holds %2").arg(source->line).arg(parsed.subGenre.patterns.size()));
    // The name is checked last, and a fault is reported at the pattern's line.
    if (std::optional<QString> fault = grooveNameFault(groove.name))
        return Failure{QStringLiteral("%1:%2: %3").arg(file).arg(source->line).arg(*fault)};
    return reading;
}

} // namespace quintavo
