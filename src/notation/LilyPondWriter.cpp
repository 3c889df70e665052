/*
 * Turns a NotationScore into the text of one LilyPond file. lilyPondSource fills the header
 * template with the drum table and page geometry, then runs one VoiceWriter over the hands' onsets
 * and one over the feet's. Each writer sorts its onsets into beats and writes each bar beam group
 * by beam group. Within a group it picks a grid fine enough for every onset, and turns grids that
 * plain notes cannot express into tuplets. The hands' writer also collects one sticking syllable
 * per onset, in note order, which becomes the lyrics line under the staff.
 */
#include "LilyPondWriter.h"

#include "content/ContentRules.h"
#include "DrumKey.h"

#include <QMap>
#include <QStringList>
#include <algorithm>
#include <bit>
#include <numeric>
#include <optional>

namespace quintavo {

namespace {

// Written lengths are counted in parts of a whole note fine enough for a
// 32nd-note triplet and a dotted quarter alike.
constexpr int wholeNote = 7680;
// 7680 is 512 times 15, so halving reaches plain lengths down to 30 ticks (a 256th), and thirds of
// those still come out whole: a quarter is 1920, an eighth 960, a triplet eighth 640.
constexpr int quarterNote = wholeNote / 4;
// Onset ticks count beats of the performance, not written lengths; beatLength below decides how
// long one beat of these ticks is written.
constexpr int beatTicks = contentRules::ticksPerBeat;

// A length written as one undotted note: a whole note halved n times.
bool isPlain(int length) {
    // 7680 / 960 = 8 is a power of two, so an eighth is plain; 7680 / 640 = 12 is not, so a
    // triplet eighth is not; 1440 does not divide 7680 at all.
    return length > 0 && wholeNote % length == 0 &&
           std::has_single_bit(static_cast<unsigned>(wholeNote / length));
}

// "8", "8." or nothing for a written length.
std::optional<QString> durationText(int length) {
    // Tries whole, half, quarter and so on down to 30 ticks (power 8), each plain and with one
    // dot: 2880 = 1920 + 960 gives "4.". Double dots and tuplet lengths give nullopt.
    for (int power = 0; (wholeNote >> power) > 1 && power < 9; ++power) {
        const int plain = wholeNote >> power;
        if (length == plain)
            return QString::number(1 << power);
        if (length == plain + plain / 2)
            return QString::number(1 << power) + QLatin1Char('.');
    }
    return std::nullopt;
}

// The longest written length of at most `limit` that is a whole number of
// units and can be written as one note or rest.
int longestWritable(int limit, int unit) {
    // Steps down in whole units so the result stays on the grid: limit 2400 with unit 480 finds
    // 2400 neither plain nor dotted and returns 1920. When nothing down to one unit is writable,
    // the unit itself comes back.
    for (int length = limit; length >= unit; length -= unit) {
        if (durationText(length))
            return length;
    }
    return unit;
}

// Fills a length greedily, longest writable rest first: restsFor(2400, 480) gives "r4 r16". A
// length of zero or less gives an empty string.
QString restsFor(int length, int unit) {
    QStringList rests;
    while (length > 0) {
        const int part = longestWritable(length, unit);
        rests.append(QStringLiteral("r") + *durationText(part));
        length -= part;
    }
    return rests.join(QLatin1Char(' '));
}

// Backslashes are escaped before quotes, so the backslash added in front of a quote is not doubled
// again.
QString quoted(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// A code missing from the drum key is written as a snare head, so the chord still parses.
QString drumName(const DrumNote& note) {
    const DrumKeyEntry* entry = drumKeyEntry(note.code);
    return entry != nullptr ? entry->drum : QStringLiteral("snare");
}

// Writes one voice, hands or feet, of a score it holds by reference, so the score must outlive the
// writer. byBeat and skipNextGroup are the state that music reads and changes.
class VoiceWriter {
public:
    VoiceWriter(const NotationScore& score, const QList<Onset>& onsets, bool upper)
        : score(score), upper(upper) {
        // With swing, any tick off the beat moves to the middle of its beat; with swung
        // sixteenths, any tick off a half beat moves to the quarter point of its half. After the
        // swing pass every off-beat sits on a half beat, so the sixteenth pass leaves it alone.
        for (const Onset& onset : onsets) {
            Onset placed = onset;
            // Swung off-beats are written as straight eighths.
            if (score.swing && placed.tick % beatTicks != 0)
                placed.tick = placed.tick - placed.tick % beatTicks + beatTicks / 2;
            // Swung sixteenths: the late "e" and "a" go back to their
            // straight places.
            if (score.swingSixteenths && placed.tick % (beatTicks / 2) != 0)
                placed.tick = placed.tick - placed.tick % (beatTicks / 2) + beatTicks / 4;
            // Onsets keep their input order within a beat, and spanItems measures each note up to
            // the next onset, so onsets must arrive in time order.
            byBeat[placed.tick / beatTicks].append(placed);
        }
    }

    // Writes the voice bar by bar and appends one sticking entry per onset as it goes. A bar with
    // no onsets becomes one full-bar rest such as R1*4/4, which LilyPond reads as a whole note
    // scaled by the time signature. Other bars are written group by group, counting beats from the
    // bar's first.
    QString music(QStringList& sticking) {
        QStringList bars;
        const int beatsPerBar = score.pass.beatsPerBar;
        for (int bar = 0; bar < score.pass.bars; ++bar) {
            QStringList items;
            bool empty = true;
            for (int beat = bar * beatsPerBar; beat < (bar + 1) * beatsPerBar; ++beat)
                empty = empty && !byBeat.contains(beat);
            if (empty) {
                bars.append(QStringLiteral("R1*%1").arg(score.timeSignature));
                continue;
            }
            int beat = bar * beatsPerBar;
            for (const int group : groups()) {
                // Two silent beats in a half of a 4/4 bar read better as one rest.
                const int inBar = beat - bar * beatsPerBar;
                if (score.timeSignature == QLatin1String("4/4") && inBar % 2 == 0 && !byBeat.contains(beat) &&
                    !byBeat.contains(beat + 1)) {
                    items.append(QStringLiteral("r2"));
                    skipNextGroup = true;
                } else if (skipNextGroup) {
                    skipNextGroup = false;
                } else {
                    QList<Onset> onsets;
                    for (int inGroup = beat; inGroup < beat + group; ++inGroup)
                        onsets.append(byBeat.value(inGroup));
                    // A group starts at tick beat * beatTicks, and onset ticks inside it are
                    // measured from there.
                    items.append(groupMusic(onsets, beat * beatTicks, group, sticking));
                }
                beat += group;
            }
            bars.append(items.join(QLatin1Char(' ')));
        }
        // " |" is LilyPond's bar check between bars; the line break only spaces the source.
        return bars.join(QStringLiteral(" |\n  "));
    }

private:
    QList<int> groups() const {
        // Without beat groups from the score, every beat is its own group, for example four groups
        // of one in 4/4, so beams never cross a beat.
        return score.beatGroups.isEmpty() ? QList<int>(score.pass.beatsPerBar, 1) : score.beatGroups;
    }

    // Written length of one beat: a quarter, a half in 2/2, an eighth in
    // 7/8, a dotted quarter in the other eighth-note metres.
    int beatLength() const {
        // With a dotted quarter of 2880 per beat, a 6/8 bar of two beats is 5760 long, three
        // quarters of a whole note.
        if (score.timeSignature == QLatin1String("7/8"))
            return quarterNote / 2;
        if (score.timeSignature.endsWith(QLatin1String("/8")))
            return quarterNote * 3 / 2;
        if (score.timeSignature == QLatin1String("2/2"))
            return quarterNote * 2;
        return quarterNote;
    }

    // One written note or rest; a tuplet's braces ride on its first and
    // last item so that a beam can run through them.
    struct Item {
        // The prefix holds a tuplet's opening and the suffix its closing brace; they are kept
        // apart from text so that beam brackets appended to text come before the closing brace.
        QString prefix;
        QString text;
        QString suffix;
        // Only notes, not rests, start or extend a beam run.
        bool note = false;
        // Written length in wholeNote parts; a quarter (1920) or more breaks a beam run.
        int written = 0;
    };

    // The beats of one beam group: every run of notes shorter than a quarter
    // is beamed from its first to its last note, across rests shorter than a
    // quarter, so neighbouring eighths are never flagged apart.
    QString groupMusic(const QList<Onset>& onsets, int start, int beats, QStringList& sticking) {
        // A group with no onsets becomes rests in beat-length units: two beats of 4/4 give "r2".
        const int length = beatLength() * beats;
        if (onsets.isEmpty())
            return restsFor(length, beatLength());
        // The group lasts beatTicks per beat in ticks and beatLength per beat on paper; spanItems
        // maps the one onto the other.
        QList<Item> items = spanItems(onsets, start, beatTicks * beats, length, sticking);

        qsizetype firstNote = -1;
        qsizetype lastNote = -1;
        // A run needs at least two notes to be beamed, so a single short note keeps its flag.
        // Rests before the run's first note and after its last note stay outside the brackets.
        const auto closeRun = [&] {
            if (lastNote > firstNote && firstNote >= 0) {
                items[firstNote].text += QLatin1Char('[');
                items[lastNote].text += QLatin1Char(']');
            }
            firstNote = -1;
            lastNote = -1;
        };
        // Eighth note, eighth rest, eighth note, quarter note gives "[" on the first note and "]"
        // on the third; the quarter closes the run and stands unbeamed.
        for (qsizetype index = 0; index < items.size(); ++index) {
            if (items[index].written >= quarterNote) {
                closeRun();
                continue;
            }
            if (!items[index].note)
                continue;
            firstNote = firstNote < 0 ? index : firstNote;
            lastNote = index;
        }
        closeRun();
        QStringList texts;
        for (const Item& item : items)
            texts.append(item.prefix + item.text + item.suffix);
        return texts.join(QLatin1Char(' '));
    }

    // The notes and rests of a stretch of `ticks` ticks written `length` long.
    QList<Item> spanItems(const QList<Onset>& onsets, int start, int ticks, int length,
                          QStringList& sticking) {
        // The grid step is the largest that divides both the stretch and every onset's offset from
        // its start. Onsets at offsets 0 and ticks / 3 give three divisions; a lone onset at the
        // start gives one.
        int grain = ticks;
        for (const Onset& onset : onsets)
            grain = std::gcd(grain, onset.tick - start);
        const int divisions = ticks / grain;

        // Steps that cannot be written as plain notes become a tuplet: the
        // divisions in the time of the nearest smaller count of plain notes
        // (a triplet in the time of two), or of the next larger one (a duplet
        // in the time of three).
        int plainCount = divisions;
        // Three divisions of a quarter: 1920 / 3 = 640 is not plain, so a tuplet is needed.
        if (divisions > 1 && (length % divisions != 0 || !isPlain(length / divisions))) {
            // Sixteenth triplets that restart at the half beat read as two
            // triplets, or a triplet and an eighth, the way a ratamacue is
            // written, not as one sextuplet.
            const int half = start + ticks / 2;
            const bool restartsAtHalf = std::any_of(onsets.begin(), onsets.end(),
                                                    [&](const Onset& onset) { return onset.tick == half; });
            // An even count above three with an onset exactly at the half is split into two
            // halves, each written and tupleted on its own. A silent first half becomes one rest
            // half the length, "r8" for half of a quarter.
            if (divisions % 2 == 0 && divisions > 3 && restartsAtHalf && ticks % 2 == 0 && length % 2 == 0) {
                QList<Onset> first;
                QList<Onset> second;
                for (const Onset& onset : onsets)
                    (onset.tick < half ? first : second).append(onset);
                QList<Item> items;
                if (first.isEmpty()) {
                    items.append(Item{{}, restsFor(length / 2, length / 2), {}, false, length / 2});
                } else {
                    items = spanItems(first, start, ticks / 2, length / 2, sticking);
                }
                items.append(spanItems(second, half, ticks / 2, length / 2, sticking));
                return items;
            }
            plainCount = 0;
            // The largest plain count not above the divisions wins; failing that, the first plain
            // count above them. Three in a quarter: counts 1 and 2 are plain, 3 is not, and 4 is
            // above and stops the search, giving 3/2. Two in a dotted quarter (2880): only count 3
            // gives a plain length (960), giving 2/3.
            for (int count = 1; count <= 4 * divisions; ++count) {
                if (length % count != 0 || !isPlain(length / count))
                    continue;
                if (count <= divisions || plainCount == 0)
                    plainCount = count;
                if (count > divisions)
                    break;
            }
        }
        // The written length of one grid step; inside a tuplet it is the plain note being scaled,
        // 960 (an eighth) for a triplet of a quarter.
        const int unit = length / plainCount;

        QList<Item> items;
        const auto stepOf = [&](int tick) { return (tick - start) / grain; };
        // Grid steps before the first onset become rests.
        if (const int lead = stepOf(onsets.first().tick); lead > 0)
            items.append(Item{{}, restsFor(lead * unit, unit), {}, false, lead * unit});
        // Each onset's note reaches to the next onset, or to the end of the stretch for the last
        // one, and whatever one note cannot cover becomes rests. Four steps of 480 with onsets on
        // steps 0 and 3: the first spans 1440 and is written "8.", the second spans 480 and is
        // written "16".
        for (qsizetype index = 0; index < onsets.size(); ++index) {
            const Onset& onset = onsets[index];
            const int next = index + 1 < onsets.size() ? stepOf(onsets[index + 1].tick) : divisions;
            const int span = (next - stepOf(onset.tick)) * unit;
            const int written = longestWritable(span, unit);
            items.append(Item{{}, chord(onset, written), {}, true, written});
            if (span > written)
                items.append(Item{{}, restsFor(span - written, unit), {}, false, span - written});
            // One syllable per onset, in note order, so the lyrics line under the hands stays
            // aligned with the hands' notes.
            if (upper)
                sticking.append(syllable(onset));
        }
        // "\tuplet 3/2" plays three steps in the time of two; the braces go on the first and last
        // item, rests included.
        if (plainCount != divisions) {
            items.first().prefix = QStringLiteral("\\tuplet %1/%2 { ").arg(divisions).arg(plainCount);
            items.last().suffix = QStringLiteral(" }");
        }
        return items;
    }

    // All drums of an onset share one chord and one duration. Accent and buzz apply when any drum
    // has them, the last drum with a hi-hat mark decides the mark, and ghost notes are
    // parenthesized one by one.
    QString chord(const Onset& onset, int written) const {
        QString text = graceNotes(onset);
        QStringList heads;
        bool accent = false;
        bool buzz = false;
        HiHatMark hiHat = HiHatMark::none;
        for (const DrumNote& note : onset.notes) {
            // A sweep is a sound that lasts: a triangle head, which no
            // rhythm slash resembles, with a tie left open.
            const bool sweep = note.code == QLatin1String("sw");
            heads.append((note.ghost ? QStringLiteral("\\parenthesize ") : QString()) +
                         (sweep ? QStringLiteral("\\tweak style #'triangle ") : QString()) + drumName(note) +
                         (sweep ? QStringLiteral("\\laissezVibrer") : QString()));
            accent = accent || note.accent;
            buzz = buzz || note.buzz;
            if (note.hiHat != HiHatMark::none)
                hiHat = note.hiHat;
        }
        const QString duration = *durationText(written);
        text += QLatin1Char('<') + heads.join(QLatin1Char(' ')) + QLatin1Char('>') + duration;
        // The tremolo value is twice the note's plain value, and at least 32; a dotted length is
        // first reduced to its undotted base. A quarter gives 15360 / 1920 = 8, raised to 32; a
        // 32nd (240) gives 64; a dotted eighth uses 960 and gives 32.
        if (buzz)
            text += QStringLiteral(":%1").arg(
                std::max(32, 2 * wholeNote / (isPlain(written) ? written : written * 2 / 3)));
        if (accent)
            text += QStringLiteral("->");
        switch (hiHat) {
        case HiHatMark::none:
            break;
        case HiHatMark::open:
            text += QStringLiteral("\\open");
            break;
        case HiHatMark::halfOpen:
            text += QStringLiteral("\\halfopen");
            break;
        case HiHatMark::closed:
            // LilyPond's \stopped prints a plus sign above the note.
            text += QStringLiteral("\\stopped");
            break;
        }
        return text;
    }

    // Every ornamented drum of the onset goes into one grace chord, and drums without an ornament
    // are left out. When any of them is a drag, the chord sounds twice as two beamed grace
    // sixteenths; otherwise it sounds once as a slashed grace eighth.
    static QString graceNotes(const Onset& onset) {
        QStringList drums;
        bool drag = false;
        for (const DrumNote& note : onset.notes) {
            if (note.ornament == Ornament::none)
                continue;
            drums.append(drumName(note));
            drag = drag || note.ornament == Ornament::drag;
        }
        if (drums.isEmpty())
            return {};
        const QString grace = QLatin1Char('<') + drums.join(QLatin1Char(' ')) + QLatin1Char('>');
        if (drag)
            return QStringLiteral("\\grace { ") + grace + QStringLiteral("16[ ") + grace +
                   QStringLiteral("16] } ");
        return QStringLiteral("\\slashedGrace ") + grace + QStringLiteral("8 ");
    }

    // An onset without sticking still yields an empty syllable, so later syllables stay on their
    // own notes. Several lines stack in a centred column.
    static QString syllable(const Onset& onset) {
        if (onset.sticking.isEmpty())
            return QStringLiteral("\"\"");
        if (onset.sticking.size() == 1)
            return quoted(onset.sticking.first());
        QStringList lines;
        for (const QString& line : onset.sticking)
            lines.append(quoted(line));
        return QStringLiteral("\\markup \\center-column { %1 }").arg(lines.join(QLatin1Char(' ')));
    }

    const NotationScore& score;
    bool upper;
    bool skipNextGroup = false;
    QMap<int, QList<Onset>> byBeat;
};

// Puts "Brushes" and the swing equations (two eighths played as a quarter-and-eighth triplet) side
// by side, separated by a gap. It returns nothing when none applies, so no tempo mark is written.
QString tempoMark(const NotationScore& score) {
    QStringList parts;
    if (score.brushes)
        parts.append(QStringLiteral("\"Brushes\""));
    if (score.swing)
        parts.append(QStringLiteral("\\rhythm { 8[ 8] } = \\rhythm { \\tuplet 3/2 { 4 8 } }"));
    if (score.swingSixteenths)
        parts.append(QStringLiteral("\\rhythm { 16[ 16] } = \\rhythm { \\tuplet 3/2 { 8 16 } }"));
    if (parts.isEmpty())
        return {};
    return QStringLiteral("\\tempo \\markup \\concat { %1 } ")
        .arg(parts.join(QStringLiteral(" \\hspace #2 ")));
}

// lilyPondSource fills this template in order: %1 with the drum table's Scheme text, %2 to %5 with
// paper width, height, left margin and line width in millimetres, and %6 with the staff size.
// Proportional notation with uniform stretching keeps horizontal place in step with time. The
// after-line-breaking callbacks print each note head's, rest's and barline's name, moment and
// horizontal extent, the quintavo-x lines that readReportedPositions parses.
const char* header = R"(\version "2.24.0"
%1
\paper {
  paper-width = %2\mm
  paper-height = %3\mm
  top-margin = 15\mm
  left-margin = %4\mm
  line-width = %5\mm
  indent = 0
  ragged-right = ##f
  ragged-last = ##f
  print-page-number = ##f
  oddHeaderMarkup = ##f
  evenHeaderMarkup = ##f
  oddFooterMarkup = ##f
  evenFooterMarkup = ##f
}
\header { tagline = ##f }
#(set-global-staff-size %6)

% Reports where notes, rests and barlines end up, so that the tool can
% measure how well the marker's path matches the music.
#(define (quintavo-report-x grob)
  (let* ((system (ly:grob-system grob))
         (extent (ly:grob-extent grob system X))
         (moment (grob::when grob)))
    (ly:message "quintavo-x ~a ~a ~a ~a ~a" (grob::name grob)
      (ly:moment-main moment) (ly:moment-grace moment) (car extent) (cdr extent))))

\layout {
  \context {
    \Score
    proportionalNotationDuration = #(ly:make-moment 1/32)
    \override SpacingSpanner.uniform-stretching = ##t
    \override SpacingSpanner.strict-note-spacing = ##t
    \override NonMusicalPaperColumn.line-break-permission = ##f
    \override NoteHead.after-line-breaking = #quintavo-report-x
    \override Rest.after-line-breaking = #quintavo-report-x
    \override BarLine.after-line-breaking = #quintavo-report-x
    melismaBusyProperties = #'()
    \remove Bar_number_engraver
  }
  \context {
    \DrumStaff
    drumStyleTable = #(alist->hash-table quintavoDrumKey)
    \override TimeSignature.style = #'numbered
    % A narrower start than LilyPond's own puts the first beat near a
    % tenth of the width, where the screens' marker starts.
    \override Clef.space-alist.time-signature = #'(minimum-space . 3.0)
    \override TimeSignature.space-alist.right-edge = #'(extra-space . 0.8)
    \override TimeSignature.space-alist.first-note = #'(fixed-space . 1.0)
    \override BarLine.space-alist.first-note = #'(fixed-space . 0.9)
    \override TupletBracket.bracket-visibility = #'if-no-beam
  }
  \context {
    \DrumVoice
    autoBeaming = ##f
  }
}
)";

} // namespace

// Hands are written before feet, and a voice without onsets is skipped. The first voice written
// carries the time signature, the opening repeat bar and the tempo mark, so with no hands the feet
// carry them. Every voice ends with the closing repeat bar.
QString lilyPondSource(const NotationScore& score) {
    QString text = QString::fromLatin1(header)
                       .arg(drumStyleTableScheme())
                       .arg(engraving::paperWidthMillimetres)
                       .arg(engraving::paperHeightMillimetres)
                       .arg(engraving::leftMarginMillimetres)
                       .arg(engraving::lineWidthMillimetres)
                       .arg(engraving::staffSize);

    QStringList sticking;
    struct Voice {
        QString name;
        const QList<Onset>* onsets;
        bool upper;
    };
    QStringList voices;
    bool first = true;
    for (const Voice& voice : {Voice{QStringLiteral("hands"), &score.hands, true},
                               Voice{QStringLiteral("feet"), &score.feet, false}}) {
        if (voice.onsets->isEmpty())
            continue;
        // Only the hands' voice carries sticking; the feet's is collected and dropped.
        QStringList unusedSticking;
        const QString music =
            VoiceWriter(score, *voice.onsets, voice.upper).music(voice.upper ? sticking : unusedSticking);
        QString opening = voice.upper ? QStringLiteral("\\voiceOne ") : QStringLiteral("\\voiceTwo ");
        if (first)
            opening +=
                QStringLiteral("\\time %1 \\bar \".|:\" %2").arg(score.timeSignature, tempoMark(score));
        voices.append(
            QStringLiteral("    \\new DrumVoice = \"%1\" \\drummode {\n  %2\n  %3\n  \\bar \":|.\"\n    }")
                .arg(voice.name, opening, music));
        first = false;
    }

    text += QStringLiteral("\\score {\n  <<\n  \\new DrumStaff <<\n%1\n  >>\n")
                .arg(voices.join(QLatin1Char('\n')));
    // The syllables attach to the voice named "hands", one per note; the layout's empty
    // melismaBusyProperties lets beamed notes take syllables of their own.
    if (score.hasSticking)
        text += QStringLiteral("  \\new Lyrics \\lyricsto \"hands\" { %1 }\n")
                    .arg(sticking.join(QLatin1Char(' ')));
    text += QStringLiteral("  >>\n  \\layout { }\n}\n");
    return text;
}

} // namespace quintavo
