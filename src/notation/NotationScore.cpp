/*
 * Turns a notation source into a NotationScore, the drummer's view of one pass that the LilyPond
 * text is written from. ScoreBuilder::run compiles the grid first and returns the compiler's
 * diagnostics if there are any. Otherwise it keeps the compiled main hand strokes and reads the
 * sticking line. It then walks every grid line into per-tick onsets for hands and feet, recording
 * which hand struck each hand note. Onset lists with sticking text are built from those maps in
 * tick order, and the hi-hat, swing and beat-group passes read only those finished lists.
 */
#include "NotationScore.h"

#include "content/ContentRules.h"
#include "DrumKey.h"
#include "content/Instrument.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

namespace quintavo {

namespace {

// A flam's or drag's main stroke may sound up to this much after its step
// when the ornament would otherwise reach before the pass.
constexpr int longestGraceLead = 40;
// The last eighth of a triplet: where a swung off-beat falls.
constexpr int swungOffBeat = contentRules::ticksPerBeat * 2 / 3;
// Where the swung "e" and "a" of a beat fall: the last sextuplet of each
// half beat.
constexpr int swungE = contentRules::ticksPerBeat / 3;
// With 480 ticks per beat, the swung off-beat falls at 320, the swung "e" at 160 and the swung "a"
// at 400; these are compared with each onset's tick modulo one beat.
constexpr int swungA = contentRules::ticksPerBeat * 5 / 6;

bool isHand(Limb limb) {
    return limb == Limb::leftHand || limb == Limb::rightHand;
}

QChar handLetter(Hand hand) {
    return hand == Hand::right ? QLatin1Char('R') : QLatin1Char('L');
}

Hand handOf(Limb limb) {
    return limb == Limb::leftHand ? Hand::left : Hand::right;
}

Hand otherHand(Hand hand) {
    return hand == Hand::left ? Hand::right : Hand::left;
}

bool isHiHatStroke(const DrumNote& note) {
    return note.code == QLatin1String("hh") || note.code == QLatin1String("ht") ||
           note.code == QLatin1String("oh") || note.code == QLatin1String("hoh");
}

bool isOpenStroke(const DrumNote& note) {
    return note.hiHat == HiHatMark::open || note.hiHat == HiHatMark::halfOpen;
}

class ScoreBuilder {
public:
    explicit ScoreBuilder(const NotationSource& source) : source(source) {}

    std::variant<NotationScore, Diagnostics> run() {
        CompiledGrid compiled = compileGrid(source.grid, source.pass, source.file);
        if (!compiled.diagnostics.isEmpty())
            return compiled.diagnostics;
        for (const StrokeEvent& event : compiled.events) {
            // Grace events are left out so that strokeHand matches a flam's or drag's main stroke,
            // not its grace note.
            if (!event.grace && isHand(event.limb))
                handStrokes.push_back(event);
        }
        readSticking();
        for (const GridLine& line : source.grid.lines)
            addLine(line);

        score.timeSignature = source.timeSignature;
        score.pass = source.pass;
        score.hands = onsets(handsByTick);
        score.feet = onsets(feetByTick);
        markClosedHiHats();
        score.swing = isSwing();
        // A pattern already taken as swung eighths is not tested as swung sixteenths, so at most
        // one of the two flags is set.
        score.swingSixteenths = !score.swing && isSwingSixteenths();
        score.beatGroups = beatGroups();
        return score;
    }

private:
    void readSticking() {
        if (!source.grid.sticking || source.grid.sticking->stepCount == 0)
            return;
        const Sticking& sticking = *source.grid.sticking;
        // Sticking steps divide the pass evenly: a pass of 1920 ticks with 8 steps gives 240 ticks
        // each, and a hand named at step 3 marks tick 720. Integer division drops any remainder.
        const int ticksPerStep = source.pass.ticks() / sticking.stepCount;
        for (qsizetype step = 0; step < sticking.hands.size(); ++step) {
            if (sticking.hands[step])
                stickingTicks.insert(static_cast<int>(step) * ticksPerStep);
        }
    }

    void addLine(const GridLine& line) {
        const DrumKeyEntry* key = drumKeyEntry(line.code);
        const Instrument* instrument = instrumentForCode(line.code);
        if (key == nullptr || instrument == nullptr || line.stepCount == 0)
            return; // compileGrid has refused such a line already
        // Each line has its own step count, so ticks are worked out per line: in a 1920-tick pass
        // with 16 steps, step 5 lands on tick 600 and joins any other line's notes at that tick.
        const int ticksPerStep = source.pass.ticks() / line.stepCount;
        for (const GridStroke& stroke : line.strokes) {
            const int tick = stroke.step * ticksPerStep;
            DrumNote note{line.code};
            note.accent = stroke.accent;
            note.ghost = stroke.stroke == Stroke::ghost;
            note.buzz = stroke.stroke == Stroke::buzz;
            note.ornament = stroke.stroke == Stroke::flam   ? Ornament::flam
                            : stroke.stroke == Stroke::drag ? Ornament::drag
                                                            : Ornament::none;
            // The oh line is open whatever its strokes and hoh is half open; on any other line
            // only an open stroke is marked open.
            if (stroke.stroke == Stroke::open || line.code == QLatin1String("oh"))
                note.hiHat = HiHatMark::open;
            else if (line.code == QLatin1String("hoh"))
                note.hiHat = HiHatMark::halfOpen;
            if (line.code == QLatin1String("br") || line.code == QLatin1String("sw"))
                score.brushes = true;
            // The drum key decides the voice: foot pieces go to the lower voice, everything else
            // to the upper, and only upper-voice notes get a hand looked up.
            auto& voice = key->foot ? feetByTick : handsByTick;
            voice[tick].notes.append(note);
            if (!key->foot) {
                // A hand note whose compiled stroke is not found gets no entry here, so no
                // sticking letter is printed for it.
                if (const std::optional<Hand> hand = strokeHand(line.line, tick))
                    hands[tick].push_back({*hand, note.ornament});
            }
        }
    }

    // The hand the compiler gave a stroke: its main stroke comes from the
    // same grid line at the step's tick, or a little later for an ornament
    // that had to move into the pass.
    std::optional<Hand> strokeHand(int line, int tick) const {
        // The first match wins; the window lets a main stroke pushed up to longestGraceLead ticks
        // late still match its step.
        for (const StrokeEvent& event : handStrokes) {
            if (event.line == line && event.tick >= tick && event.tick <= tick + longestGraceLead)
                return handOf(event.limb);
        }
        return std::nullopt;
    }

    QList<Onset> onsets(std::map<int, Onset>& byTick) {
        QList<Onset> result;
        // The map iterates in ascending tick, so each list comes out in time order; the tick is
        // copied in here because the map holds it only as the key.
        for (auto& [tick, onset] : byTick) {
            onset.tick = tick;
            onset.sticking = stickingAt(tick, onset);
            score.hasSticking = score.hasSticking || !onset.sticking.isEmpty();
            result.append(onset);
        }
        return result;
    }

    QStringList stickingAt(int tick, const Onset& onset) const {
        const auto found = hands.find(tick);
        if (found == hands.end() || onset.notes.isEmpty())
            return {};
        // Without full sticking, letters appear only at ticks where the stick line names a hand.
        if (!source.fullSticking && !stickingTicks.contains(tick))
            return {};
        QStringList lines;
        // One line per hand, right first: a right-hand flam gives "lR", a right-hand drag "llR",
        // and both hands together give two lines. A second note of the same hand at one tick adds
        // nothing.
        for (const Hand hand : {Hand::right, Hand::left}) {
            for (const auto& [strokeHand, ornament] : found->second) {
                if (strokeHand != hand)
                    continue;
                // Grace notes in lower case before the main stroke: "lR".
                const QString grace = QString(handLetter(otherHand(hand))).toLower();
                const QString prefix = ornament == Ornament::flam   ? grace
                                       : ornament == Ornament::drag ? grace + grace
                                                                    : QString();
                lines.append(prefix + handLetter(hand));
                break;
            }
        }
        // Swapping after the letters are built mirrors the grace notes too, so "lR" becomes "rL".
        if (source.leftHanded)
            for (QString& line : lines)
                line = swappedHands(line);
        return lines;
    }

    static QString swappedHands(QString line) {
        for (QChar& letter : line) {
            const char16_t swapped = letter == u'R'   ? u'L'
                                     : letter == u'L' ? u'R'
                                     : letter == u'r' ? u'l'
                                     : letter == u'l' ? u'r'
                                                      : letter.unicode();
            letter = QChar(swapped);
        }
        return line;
    }

    // Where a pattern opens the hi-hat, the next stick stroke on the closed
    // hi-hat gets "+" unless the foot has closed it in between; the pattern
    // repeats, so the search wraps around.
    void markClosedHiHats() {
        // The note pointer lets the closed mark be written straight into score.hands; foot events
        // carry none.
        struct HiHatEvent {
            int tick;
            bool foot;
            DrumNote* note;
        };
        std::vector<HiHatEvent> events;
        for (Onset& onset : score.feet) {
            for (const DrumNote& note : onset.notes) {
                if (note.code == QLatin1String("hf") || note.code == QLatin1String("hs"))
                    events.push_back({onset.tick, true, nullptr});
            }
        }
        for (Onset& onset : score.hands) {
            for (DrumNote& note : onset.notes) {
                if (isHiHatStroke(note))
                    events.push_back({onset.tick, false, &note});
            }
        }
        // A foot chick at the same moment as a stick stroke closes it.
        std::stable_sort(events.begin(), events.end(), [](const HiHatEvent& a, const HiHatEvent& b) {
            // At one tick the foot event sorts first, so the stick stroke's predecessor is the
            // foot and the stroke stays unmarked.
            return a.tick != b.tick ? a.tick < b.tick : a.foot && !b.foot;
        });
        const auto open = [](const HiHatEvent& event) { return !event.foot && isOpenStroke(*event.note); };
        // This return also keeps an empty event list from reaching the modulo below.
        if (std::none_of(events.begin(), events.end(), open))
            return;
        const size_t count = events.size();
        for (size_t index = 0; index < count; ++index) {
            HiHatEvent& event = events[index];
            if (event.foot || isOpenStroke(*event.note))
                continue;
            // Only the immediate predecessor counts, wrapping around: the pass's first stroke
            // looks at the last event. In open, closed, closed, just the first closed stroke gets
            // "+".
            const HiHatEvent& previous = events[(index + count - 1) % count];
            if (open(previous))
                event.note->hiHat = HiHatMark::closed;
        }
    }

    bool isSwing() const {
        // Only meters over a quarter note are tested, so 7/8 is never taken as swung.
        if (!source.timeSignature.endsWith(QLatin1String("/4")))
            return false;
        bool swung = false;
        for (const QList<Onset>* voice : {&score.hands, &score.feet}) {
            for (const Onset& onset : *voice) {
                // One onset on a straight eighth, at 240, rejects the whole pattern. A pattern
                // with notes only on beats returns false, since swung is never set.
                const int offset = onset.tick % contentRules::ticksPerBeat;
                if (offset != 0 && offset != swungOffBeat)
                    return false;
                swung = swung || offset == swungOffBeat;
            }
        }
        return swung;
    }

    bool isSwingSixteenths() const {
        if (!source.timeSignature.endsWith(QLatin1String("/4")))
            return false;
        bool swung = false;
        for (const QList<Onset>* voice : {&score.hands, &score.feet}) {
            for (const Onset& onset : *voice) {
                const int offset = onset.tick % contentRules::ticksPerBeat;
                // With 480 per beat the allowed offsets are 0, 160, 240 and 400.
                if (offset != 0 && offset != swungE && offset != contentRules::ticksPerBeat / 2 && offset != swungA)
                    return false;
                // The swung "e" alone is also the middle note of a triplet;
                // only the swung "a" tells the two apart.
                swung = swung || offset == swungA;
            }
        }
        return swung;
    }

    // A 7/8 groove is felt in groups of two and three eighths; the groups
    // start where its bass drum strokes and accents fall. When nothing tells
    // them apart, 2+2+3.
    QList<int> beatGroups() const {
        // Outside 7/8 each beat is its own group, so a 4/4 bar gives 1, 1, 1, 1.
        const int beats = source.pass.beatsPerBar;
        if (source.timeSignature != QLatin1String("7/8"))
            return QList<int>(beats, 1);
        const std::array<QList<int>, 3> candidates{{{2, 2, 3}, {3, 2, 2}, {2, 3, 2}}};
        // A beat's weight counts accented and bass drum notes starting exactly on it, summed over
        // every bar of the pass.
        const auto weightAt = [&](int beatInBar) {
            int weight = 0;
            for (const QList<Onset>* voice : {&score.hands, &score.feet}) {
                for (const Onset& onset : *voice) {
                    if (onset.tick % contentRules::ticksPerBeat != 0 ||
                        (onset.tick / contentRules::ticksPerBeat) % beats != beatInBar)
                        continue;
                    for (const DrumNote& note : onset.notes)
                        weight += note.accent || note.code == QLatin1String("bd") ? 1 : 0;
                }
            }
            return weight;
        };
        const QList<int>* best = &candidates.front();
        int bestWeight = -1;
        // Each candidate sums the weights at its group starts. With bass drum only on beats 0 and
        // 3, 2+2+3 (starts 0, 2, 4) and 2+3+2 (0, 2, 5) score 1, while 3+2+2 (0, 3, 5) scores 2
        // and wins. Ties keep the earlier candidate, and the initial -1 lets 2+2+3 win when every
        // weight is zero.
        for (const QList<int>& candidate : candidates) {
            int weight = 0;
            int start = 0;
            for (const int group : candidate) {
                weight += weightAt(start);
                start += group;
            }
            if (weight > bestWeight) {
                best = &candidate;
                bestWeight = weight;
            }
        }
        return *best;
    }

    const NotationSource& source;
    NotationScore score;
    std::vector<StrokeEvent> handStrokes;
    // Ticks at which the stick line names a hand.
    std::set<int> stickingTicks;
    std::map<int, Onset> handsByTick;
    std::map<int, Onset> feetByTick;
    // Per tick, the hand and ornament of each hand note struck there, in grid-line order;
    // stickingAt reads it.
    std::map<int, std::vector<std::pair<Hand, Ornament>>> hands;
};

} // namespace

std::variant<NotationScore, Diagnostics> notationScore(const NotationSource& source) {
    return ScoreBuilder(source).run();
}

} // namespace quintavo
