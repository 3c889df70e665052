/*
 * Holds the drum kit as a fixed table built once on first use: for each grid instrument code, the
 * notes each limb may play for each kind of stroke. A second table names every (limb, note) pair
 * for display. instrumentForCode and notesFor are how the grid compiler gets its notes, and
 * kitStrokeName maps a note back to its wording. limbAtIndex and limbChannel tie limbs to array
 * positions and channels.
 */
#include "Instrument.h"

#include <QStringList>
#include <map>
#include <vector>

namespace quintavo {

namespace {

// One note for normal, accent, ghost and grace strokes, with no buzz or open note, so 'b' and 'o'
// are reported on such an instrument.
StrokeNotes same(int note) {
    return StrokeNotes{note, note, note, note, std::nullopt, std::nullopt};
}

// The four note columns follow the order of notesByLimb: left hand, left foot, right foot, right
// hand, the same order limbAtIndex returns. A none column means that limb cannot play the
// instrument.
struct InstrumentRow {
    const char* code;
    const char* name;
    Limb usualLimb;
    std::optional<StrokeNotes> leftHand;
    std::optional<StrokeNotes> leftFoot;
    std::optional<StrokeNotes> rightFoot;
    std::optional<StrokeNotes> rightHand;
};

std::vector<Instrument> makeInstruments() {
    // Field order is normal, accent, ghost, grace, buzz, open; the hi-hat ghost uses the hi-hat
    // tip note.
    StrokeNotes hiHat{42, 42, 62, 42, std::nullopt, std::nullopt};
    StrokeNotes rightHiHat = hiHat;
    // Only the right hand's hi-hat gets an open note, so 'o' on "hh" works only when the stroke
    // falls to the right hand.
    rightHiHat.open = 46;
    // Each hand's snare has its own buzz note, 60 for the left and 61 for the right.
    const StrokeNotes leftSnare{38, 40, 52, 52, 60, std::nullopt};
    const StrokeNotes rightSnare{38, 40, 38, 38, 61, std::nullopt};
    const StrokeNotes leftRim{40, 40, 40, 52, std::nullopt, std::nullopt};
    const StrokeNotes rightRim{37, 37, 37, 38, std::nullopt, std::nullopt};
    const StrokeNotes brush{39, 41, 39, 39, std::nullopt, std::nullopt};
    const StrokeNotes bassDrum{36, 36, 35, 36, std::nullopt, std::nullopt};
    const StrokeNotes hiHatFoot{37, 44, 37, 37, std::nullopt, std::nullopt};
    const auto none = std::optional<StrokeNotes>{};

    // When either hand column is none, limbFor ignores the sticking and keeps the usual limb;
    // "ride", for instance, always lands on the right hand unless a suffix asks otherwise.
    const std::vector<InstrumentRow> rows{
        {"hh", "hi-hat", Limb::rightHand, hiHat, none, none, rightHiHat},
        {"ht", "hi-hat tip", Limb::rightHand, same(62), none, none, same(62)},
        {"oh", "open hi-hat", Limb::rightHand, none, none, none, same(46)},
        {"hoh", "half-open hi-hat", Limb::rightHand, none, none, none, same(50)},
        {"ride", "ride", Limb::rightHand, none, none, none, same(51)},
        {"edge", "ride edge", Limb::rightHand, none, none, none, same(59)},
        {"bell", "ride bell", Limb::rightHand, none, none, none, same(53)},
        {"sn", "snare", Limb::leftHand, leftSnare, none, none, rightSnare},
        {"rim", "rim shot", Limb::leftHand, leftRim, none, none, rightRim},
        {"xs", "cross-stick", Limb::leftHand, same(37), none, none, none},
        {"br", "brush", Limb::leftHand, brush, none, none, brush},
        {"sw", "brush sweep", Limb::leftHand, same(58), none, none, same(58)},
        {"tom", "rack tom", Limb::rightHand, same(45), none, none, same(0)},
        {"ft", "floor tom", Limb::rightHand, same(43), none, none, same(43)},
        {"ft2", "high floor tom", Limb::rightHand, same(47), none, none, same(47)},
        {"bd", "bass drum", Limb::rightFoot, none, none, bassDrum, none},
        {"hf", "hi-hat foot", Limb::leftFoot, none, hiHatFoot, none, none},
        {"hs", "hi-hat splash", Limb::leftFoot, none, same(46), none, none},
    };
    std::vector<Instrument> instruments;
    // notesByLimb is filled in the column order of the row.
    for (const InstrumentRow& row : rows)
        instruments.push_back(Instrument{QString::fromLatin1(row.code),
                                         QString::fromLatin1(row.name),
                                         row.usualLimb,
                                         {row.leftHand, row.leftFoot, row.rightFoot, row.rightHand}});
    return instruments;
}

const std::vector<Instrument>& instruments() {
    // Built on the first call and never changed afterwards, so the pointers instrumentForCode
    // hands out stay valid for the life of the program.
    static const std::vector<Instrument> table = makeInstruments();
    return table;
}

using KitTable = std::map<std::pair<int, int>, QString>;

// content/INSTRUMENTS.md, row by row.
const KitTable& kitTable() {
    // Keyed by (limbIndex, note). It also lists pairs that no instrument row produces, so it
    // serves only for naming notes.
    static const KitTable table = [] {
        KitTable rows;
        const auto add = [&rows](Limb limb, int note, const char* stroke) {
            rows[{limbIndex(limb), note}] = QString::fromUtf8(stroke);
        };
        add(Limb::leftHand, 37, "cross-stick");
        add(Limb::leftHand, 38, "snare");
        add(Limb::leftHand, 40, "snare rim shot / accent");
        add(Limb::leftHand, 52, "snare ghost note");
        add(Limb::leftHand, 60, "snare buzz");
        add(Limb::leftHand, 39, "brush tap");
        add(Limb::leftHand, 41, "brush slap");
        add(Limb::leftHand, 58, "brush sweep");
        add(Limb::leftHand, 42, "closed hi-hat");
        add(Limb::leftHand, 62, "hi-hat tip");
        add(Limb::leftHand, 43, "floor tom");
        add(Limb::leftHand, 47, "high floor tom");
        add(Limb::leftHand, 45, "rack tom");
        add(Limb::leftFoot, 24, "bar marker");
        add(Limb::leftFoot, 37, "hi-hat pedal chick");
        add(Limb::leftFoot, 44, "hi-hat pedal, firmer");
        add(Limb::leftFoot, 46, "hi-hat foot splash");
        add(Limb::rightFoot, 36, "bass drum");
        add(Limb::rightFoot, 35, "bass drum, soft");
        add(Limb::rightHand, 0, "rack tom");
        add(Limb::rightHand, 37, "snare rim shot");
        add(Limb::rightHand, 38, "snare");
        add(Limb::rightHand, 40, "snare accent");
        add(Limb::rightHand, 61, "snare buzz");
        add(Limb::rightHand, 39, "brush tap");
        add(Limb::rightHand, 41, "brush slap");
        add(Limb::rightHand, 58, "brush sweep");
        add(Limb::rightHand, 42, "closed hi-hat");
        add(Limb::rightHand, 62, "hi-hat tip");
        add(Limb::rightHand, 46, "open hi-hat");
        add(Limb::rightHand, 50, "half-open hi-hat");
        add(Limb::rightHand, 43, "floor tom");
        add(Limb::rightHand, 47, "high floor tom");
        add(Limb::rightHand, 51, "ride");
        add(Limb::rightHand, 59, "ride edge");
        add(Limb::rightHand, 53, "ride bell");
        return rows;
    }();
    return table;
}

} // namespace

// A none entry means the limb does not play this instrument; callers report that rather than pick
// a note.
const std::optional<StrokeNotes>& Instrument::notesFor(Limb limb) const {
    return notesByLimb[static_cast<size_t>(limbIndex(limb))];
}

bool Instrument::isFootInstrument() const {
    return usualLimb == Limb::leftFoot || usualLimb == Limb::rightFoot;
}

// Linear search with an exact, case-sensitive match; it returns nullptr for an unknown code, which
// compileLine reports.
const Instrument* instrumentForCode(QStringView code) {
    for (const Instrument& instrument : instruments()) {
        if (instrument.code == code)
            return &instrument;
    }
    return nullptr;
}

// Codes in table order, separated by spaces.
QString instrumentCodeList() {
    QStringList codes;
    for (const Instrument& instrument : instruments())
        codes.append(instrument.code);
    return codes.join(QStringLiteral(" "));
}

// Accepts only indices 0 to 3; the array is read without a range check.
Limb limbAtIndex(int index) {
    static constexpr std::array<Limb, 4> order{Limb::leftHand, Limb::leftFoot, Limb::rightFoot,
                                               Limb::rightHand};
    return order[static_cast<size_t>(index)];
}

// The channel index is the limb's array position, so lanes and channels share the order of
// limbAtIndex.
int limbChannel(Limb limb) {
    return limbIndex(limb);
}

// Both kitTable() calls return the same static map, so comparing with its end is valid; no value
// means the kit lists no such pair.
std::optional<QString> kitStrokeName(Limb limb, int note) {
    const auto found = kitTable().find({limbIndex(limb), note});
    if (found == kitTable().end())
        return std::nullopt;
    return found->second;
}

} // namespace quintavo
