/*
 * Turns the drum notes of a Standard MIDI File into a groove of one or two bars, and lists what
 * could not be carried over. importMidiGroove first checks the options and the raw header. It then
 * reads the notes with MidiFileNotes, keeps channel 10, and places each note on the nearest step
 * counted from the bar of the first drum note. Its key picks the voice through
 * voiceOfGeneralMidiDrum and its velocity picks the stroke through stepOfVelocity. Where notes
 * meet on one step of one voice, or two voices of one limb meet on one step, the louder by
 * loudness stays, and the counts of what was dropped or moved become the report sentences.
 */
#include "MidiGrooveImport.h"

#include "content/ContentRules.h"
#include "content/Instrument.h"
#include "input/MidiFileNotes.h"

#include <QMap>
#include <cmath>

namespace quintavo {

namespace {

// Channels count from 0 here, so 9 is the General MIDI drum channel the user knows as channel 10.
constexpr int generalMidiDrumChannel = 9;
constexpr int ghostBelowVelocity = 50;
constexpr int accentFromVelocity = 110;

// Velocity below 50 gives a ghost, 50 to 109 a normal stroke, and 110 and up an accented one: 45
// gives a ghost, 80 a normal stroke, 115 an accent.
GrooveStep stepOfVelocity(int velocity) {
    if (velocity < ghostBelowVelocity)
        return GrooveStep{Stroke::ghost, false};
    return GrooveStep{Stroke::normal, velocity >= accentFromVelocity};
}

// Ranks a step for the keep-the-louder rules: rest 0, ghost 1, normal 2, accent 3. Only a strictly
// higher rank replaces a stroke, so of two equal strokes the first one stays.
int loudness(const GrooveStep& step) {
    if (step.isRest())
        return 0;
    if (*step.stroke == Stroke::ghost)
        return 1;
    return step.accent ? 3 : 2;
}

} // namespace

// Each listed key gives the voice code its row is made under; keys 41 and 43 go to different
// voices. Any key not listed gives nothing, and the importer counts its notes as dropped.
std::optional<QString> voiceOfGeneralMidiDrum(int key) {
    switch (key) {
    case 35:
    case 36:
        return QStringLiteral("bd");
    case 37:
        return QStringLiteral("xs");
    case 38:
    case 40:
        return QStringLiteral("sn");
    case 41:
        return QStringLiteral("ft");
    case 43:
        return QStringLiteral("ft2");
    case 45:
    case 47:
    case 48:
    case 50:
        return QStringLiteral("tom");
    case 42:
        return QStringLiteral("hh");
    case 44:
        return QStringLiteral("hf");
    case 46:
        return QStringLiteral("oh");
    case 51:
    case 59:
        return QStringLiteral("ride");
    case 53:
        return QStringLiteral("bell");
    default:
        return std::nullopt;
    }
}

Result<MidiGrooveImport> importMidiGroove(QByteArrayView bytes, const MidiGrooveOptions& options) {
    if (bytes.size() > maximumImportedMidiBytes)
        return Failure{QStringLiteral("The MIDI file is larger than %1 MiB.").arg(maximumImportedMidiBytes >> 20)};
    if (std::optional<QString> fault = grooveNameFault(options.name))
        return Failure{*fault};
    const std::optional<int> beatsPerBar = supportedBeatsPerBar(options.timeSignature);
    if (!beatsPerBar)
        return Failure{QStringLiteral("Time signature '%1' is not one the program plays (use: %2).")
                           .arg(options.timeSignature, supportedTimeSignatureList())};
    // A step must be a whole number of contentRules::ticksPerBeat, so stepsPerBeat has to divide
    // it; 16 steps per beat is the finest grid accepted.
    if (options.stepsPerBeat < 1 || options.stepsPerBeat > 16 ||
        contentRules::ticksPerBeat % options.stepsPerBeat != 0)
        return Failure{QStringLiteral("A grid of %1 steps per beat does not divide a beat evenly.")
                           .arg(options.stepsPerBeat)};
    // 0 is let through: it takes two bars when the drums reach past their first bar, and one
    // otherwise.
    if (options.bars < 0 || options.bars > 2)
        return Failure{QStringLiteral("A groove has 1 or 2 bars.")};

    // The reader keeps every track's events until all are merged; a drum
    // part never needs more than a few tracks, so a header asking for
    // thousands is refused before any is read.
    if (bytes.size() >= 14 && bytes.first(4) == QByteArrayView("MThd")) {
        // Byte 12 is the high byte of the header's division; its top bit set means SMPTE timing,
        // which has no ticks per quarter note to build beats from.
        if ((quint8(bytes[12]) & 0x80) != 0)
            return Failure{QStringLiteral("MIDI files timed in SMPTE frames cannot be imported.")};
        // Bytes 10 and 11 hold the header's big-endian track count.
        const int declaredTracks = (quint8(bytes[10]) << 8) | quint8(bytes[11]);
        if (declaredTracks > maximumImportedMidiTracks)
            return Failure{QStringLiteral("The MIDI file has %1 tracks; a drum part has at most %2.")
                               .arg(declaredTracks)
                               .arg(maximumImportedMidiTracks)};
    }
    QString error;
    const std::optional<MidiFileNotes> file = MidiFileNotes::read(bytes, &error);
    if (!file)
        return Failure{QStringLiteral("This is not a Standard MIDI File: %1").arg(error)};
    if (file->division <= 0)
        return Failure{QStringLiteral("The MIDI file's header gives no ticks per quarter note.")};

    std::vector<MidiFileNotes::Note> drums;
    for (const MidiFileNotes::Note& note : file->notes) {
        if (note.channel == generalMidiDrumChannel)
            drums.push_back(note);
    }
    if (drums.empty())
        return Failure{QStringLiteral("The MIDI file has no drum track (no notes on channel 10).")};

    MidiGrooveImport result;
    Groove& groove = result.groove;
    groove.name = options.name;
    groove.timeSignature = options.timeSignature;
    groove.stepsPerBeat = options.stepsPerBeat;
    // Tempo comes from the first tempo: 60,000,000 µs per minute divided by µs per quarter note,
    // so 500,000 gives 120 beats per minute, then clamped to the contentRules range.
    groove.tempo = std::clamp(static_cast<int>(std::lround(60'000'000.0 / double(file->firstMicrosecondsPerQuarter))),
                              contentRules::minimumTempo, contentRules::maximumTempo);

    // A beat is a quarter note of the file (480 of our ticks), as in every
    // lesson; the step is a fraction of it.
    const double beatTicks = double(file->division);
    const double stepTicks = beatTicks / options.stepsPerBeat;
    const double barTicks = beatTicks * *beatsPerBar;
    // Steps count from the start of the bar that holds drums.front(). Example: division 480 in 4/4
    // gives barTicks 1920. A first note at tick 2000 gives firstBar 1 and start 1920. A last note
    // at tick 5000 gives lastBar 2, so bars 0 takes 2 bars.
    const qint64 firstBar = static_cast<qint64>(std::floor(double(drums.front().tick) / barTicks));
    const double start = double(firstBar) * barTicks;
    const qint64 lastBar = static_cast<qint64>(std::floor(double(drums.back().tick) / barTicks));
    groove.bars = options.bars != 0 ? options.bars : (lastBar > firstBar ? 2 : 1);
    const int stepCount = groove.stepCount();

    QMap<int, int> droppedByKey;
    int laterNotes = 0;
    int moved = 0;
    int limbClashes = 0;
    for (const MidiFileNotes::Note& note : drums) {
        // Continuing the example with 4 steps per beat (stepTicks 120), a note at tick 2050 lies
        // at position 130/120 ≈ 1.08. It rounds to step 1 and counts as moved. A note rounding to
        // stepCount or beyond counts as later, even when no voice plays it.
        const double position = (double(note.tick) - start) / stepTicks;
        const auto step = static_cast<qint64>(std::lround(position));
        if (step >= stepCount) {
            ++laterNotes;
            continue;
        }
        const std::optional<QString> voice = voiceOfGeneralMidiDrum(note.key);
        if (!voice) {
            ++droppedByKey[note.key];
            continue;
        }
        if (std::abs(position - double(step)) > 1e-9)
            ++moved;
        // The stroke is written to that voice's row only when it ranks louder than what the step
        // already holds.
        GrooveRow& row = groove.row(*voice);
        GrooveStep value = stepOfVelocity(note.velocity);
        if (loudness(value) > loudness(row.steps[step]))
            row.steps[step] = value;
    }

    // A limb strikes one instrument at a time: where two voices of one limb
    // meet on a step (a hi-hat and a ride), the louder stays.
    for (int step = 0; step < stepCount; ++step) {
        // For this step, the stroke kept for each limb; the limb is the usual limb of the row's
        // instrument.
        QMap<int, GrooveStep*> strokeOfLimb;
        for (GrooveRow& row : groove.rows) {
            GrooveStep& value = row.steps[step];
            if (value.isRest())
                continue;
            const Instrument* instrument = instrumentForCode(row.code);
            const int limb = limbIndex(instrument->usualLimb);
            GrooveStep*& kept = strokeOfLimb[limb];
            if (kept == nullptr) {
                kept = &value;
                continue;
            }
            // Every clash counts one dropped stroke. The louder stroke stays, and on a tie the row
            // met first in groove.rows keeps its stroke.
            ++limbClashes;
            if (loudness(value) > loudness(*kept)) {
                *kept = GrooveStep{};
                kept = &value;
            } else {
                value = GrooveStep{};
            }
        }
    }

    // QMap iterates keys in ascending order, so dropped notes are reported by note number, as in
    // "3 strokes of note 49 dropped: no voice plays it".
    for (auto key = droppedByKey.cbegin(); key != droppedByKey.cend(); ++key)
        result.report.append(QStringLiteral("%1 %2 of note %3 dropped: no voice plays it")
                                 .arg(key.value())
                                 .arg(key.value() == 1 ? QStringLiteral("stroke") : QStringLiteral("strokes"))
                                 .arg(key.key()));
    // Bars are reported counting from 1: firstBar 1 with two bars reads "bars 2 to 3".
    if (laterNotes > 0)
        result.report.append(QStringLiteral("%1 later strokes dropped: the groove keeps bars %2 to %3 of the file")
                                 .arg(laterNotes)
                                 .arg(firstBar + 1)
                                 .arg(firstBar + groove.bars));
    if (moved > 0)
        result.report.append(QStringLiteral("%1 strokes moved to the nearest step of the grid").arg(moved));
    if (limbClashes > 0)
        result.report.append(
            QStringLiteral("%1 strokes dropped where one limb had two instruments at once").arg(limbClashes));
    return result;
}

} // namespace quintavo
