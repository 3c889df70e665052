/*
 * Turns a CompiledPattern back into readable text. laneNotes decodes one limb's lane bytes into
 * struck notes, dumpLanes merges the four limbs into one table ordered by tick, and dumpPattern
 * writes the header, the groove, each fill, the crash setting and the bass line. Lines are joined
 * with newlines and the text always ends with one; a pattern without a groove stops after its
 * header.
 */
#include "EventDump.h"

#include "content/BassText.h"
#include "content/ContentRules.h"
#include "content/GridCompiler.h"
#include "content/Instrument.h"
#include "content/LaneWriter.h"

#include <QStringList>
#include <algorithm>

namespace quintavo {

namespace {

// One struck note, carrying its lane's index so that notes on the same tick can be ordered by
// limb.
struct LaneNote {
    int tick = 0;
    int limbIndex = 0;
    int note = 0;
    int velocity = 0;
};

// Reads the note-ons with a velocity out of lane bytes written by
// limbLaneBytes (full status bytes, no running status).
QList<LaneNote> laneNotes(const QByteArray& lane, int limbIndex) {
    QList<LaneNote> notes;
    int tick = 0;
    qsizetype position = 0;
    // Each event is a variable-length delta, seven bits per byte with the high bit set on all but
    // the last, followed by a status byte; tick sums the deltas, so it counts from the lane's
    // start. For example bytes 0x83 0x60 give (3 << 7) | 0x60 = 480.
    while (position < lane.size()) {
        int delta = 0;
        unsigned char byte = 0;
        do {
            byte = static_cast<unsigned char>(lane[position++]);
            delta = (delta << 7) | (byte & 0x7F);
        } while ((byte & 0x80) != 0 && position < lane.size());
        tick += delta;
        // A delta with no status byte after it ends the lane.
        if (position >= lane.size())
            break;
        const unsigned char status = static_cast<unsigned char>(lane[position++]);
        // A program change carries one data byte, which is skipped; every other status is read as
        // two data bytes.
        if ((status & 0xF0) == 0xC0) {
            ++position;
            continue;
        }
        if (position + 2 > lane.size())
            break;
        const int note = static_cast<unsigned char>(lane[position]);
        const int velocity = static_cast<unsigned char>(lane[position + 1]);
        position += 2;
        // Only note-ons with a velocity above zero are kept; note-offs and zero-velocity note-ons
        // are consumed and dropped.
        if ((status & 0xF0) == 0x90 && velocity > 0)
            notes.append(LaneNote{tick, limbIndex, note, velocity});
    }
    return notes;
}

void dumpLanes(QStringList& out, const QString& title, const CompiledLanes& lanes, int beatsPerBar) {
    out.append(title);
    QList<LaneNote> notes;
    // Exactly four lanes are read, as limb indices 0 to 3.
    for (int index = 0; index < 4; ++index)
        notes.append(laneNotes(lanes.limbs[static_cast<size_t>(index)], index));
    // The stable sort orders by tick, then by limb index, and keeps each lane's own order for
    // equal keys.
    std::stable_sort(notes.begin(), notes.end(), [](const LaneNote& a, const LaneNote& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.limbIndex < b.limbIndex;
    });
    // A negative field width left-aligns and a positive one right-aligns; the heading uses the
    // same widths as the rows so the columns line up.
    out.append(QStringLiteral("  %1  %2  %3  %4  %5  %6")
                   .arg(QStringLiteral("tick"), 6)
                   .arg(QStringLiteral("position"), -28)
                   .arg(QStringLiteral("limb"), -10)
                   .arg(QStringLiteral("stroke"), -22)
                   .arg(QStringLiteral("note"), 4)
                   .arg(QStringLiteral("velocity"), 8));
    for (const LaneNote& note : notes) {
        const Limb limb = limbAtIndex(note.limbIndex);
        out.append(QStringLiteral("  %1  %2  %3  %4  %5  %6")
                       .arg(note.tick, 6)
                       .arg(passPosition(note.tick, beatsPerBar), -28)
                       .arg(displayName(limb), -10)
                       .arg(kitStrokeName(limb, note.note).value_or(QStringLiteral("?")), -22)
                       .arg(note.note, 4)
                       .arg(note.velocity, 8));
    }
}

} // namespace

QString dumpPattern(const CompiledPattern& pattern) {
    QStringList out;
    out.append(QStringLiteral("%1 (%2:%3)").arg(pattern.identifier, pattern.file).arg(pattern.line));
    out.append(
        QStringLiteral("time %1, %2 beats per bar, %3 bar(s) per pass of %4 ticks, tempo %5, difficulty %6")
            .arg(pattern.timeSignature)
            .arg(pattern.beatsPerBar)
            .arg(pattern.bars)
            .arg(pattern.passTicks())
            .arg(pattern.tempo)
            .arg(pattern.difficulty));
    // The click level line is written only when it differs from the full level.
    if (pattern.clickLevel != contentRules::fullClickLevel)
        out.append(QStringLiteral("click level %1 (expression), softer for its family").arg(pattern.clickLevel));
    if (!pattern.groove) {
        out.append(QStringLiteral("technique lesson: no lanes"));
        return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    dumpLanes(out, QStringLiteral("groove"), *pattern.groove, pattern.beatsPerBar);
    for (qsizetype index = 0; index < pattern.fills.size(); ++index)
        dumpLanes(out, QStringLiteral("fill %1").arg(index + 1), pattern.fills[index], pattern.beatsPerBar);
    // The crash line appears only when there are fills; a velocity of zero means no crash is
    // played.
    if (!pattern.fills.isEmpty())
        out.append(pattern.crash.velocity == 0 ? QStringLiteral("crash after a fill: off")
                                               : QStringLiteral("crash after a fill: note %1, velocity %2")
                                                     .arg(pattern.crash.note)
                                                     .arg(pattern.crash.velocity));
    if (pattern.bass) {
        out.append(QStringLiteral("bass line, repeating every %1 pass(es)").arg(pattern.bass->passes));
        // Bass notes carry lengths, not times, so the running sum gives each note's start tick,
        // rests included: notes of 480 and 240 ticks start at 0 and 480.
        int tick = 0;
        for (const BassNote& note : pattern.bass->notes) {
            const QString what =
                note.pitch ? QStringLiteral("%1 (%2)").arg(bassPitchName(*note.pitch)).arg(*note.pitch)
                           : QStringLiteral("rest");
            out.append(QStringLiteral("  %1  %2  %3  %4 ticks")
                           .arg(tick, 6)
                           .arg(passPosition(tick, pattern.beatsPerBar), -28)
                           .arg(what, -10)
                           .arg(note.ticks));
            tick += note.ticks;
        }
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace quintavo
