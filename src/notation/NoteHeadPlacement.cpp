/*
 * Pairs the note heads LilyPond reported for a picture with the score's onsets and gives each head
 * a pixel box in the finished picture. The staff's middle line is found in the pixels first,
 * because head positions are reported relative to the staff. Each voice is handled on its own: the
 * distinct moments of its main heads are sorted into columns and paired with its onsets in tick
 * order, so the two counts must agree. Each head then takes its onset's tick, moved back by its
 * lead when it is a grace note.
 */
#include "NoteHeadPlacement.h"

#include "DrumKey.h"
#include "LilyPondWriter.h"
#include "content/Instrument.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace quintavo {

namespace {

// Staff space in pixels: the size in millimetres times the resolution, divided by 25.4 millimetres
// per inch.
double staffSpacePixels() {
    return engraving::staffSpaceMillimetres * engraving::resolution / 25.4;
}

// The piece a written instrument strikes, as the kit and the scoring name
// it: its usual limb's note first, any other limb's when that one strikes
// nothing (a tom the right hand plays only in the left hand's lane).
std::optional<KitPiece> pieceOfInstrument(const QString& code) {
    const Instrument* instrument = instrumentForCode(code);
    if (!instrument)
        return std::nullopt;
    // The usual limb is tried first, then the others in limbAtIndex order; the first limb whose
    // normal note maps to a kit piece decides.
    std::vector<Limb> limbs{instrument->usualLimb};
    for (int index = 0; index < 4; ++index)
        if (limbAtIndex(index) != instrument->usualLimb)
            limbs.push_back(limbAtIndex(index));
    for (Limb limb : limbs) {
        if (const std::optional<StrokeNotes>& notes = instrument->notesFor(limb))
            if (const std::optional<KitPiece> piece = pieceForLimbNote(limb, notes->normal))
                return piece;
    }
    return std::nullopt;
}

// Moments are compared with a tolerance so that tiny floating-point differences cannot split one
// column into two.
bool sameMoment(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

} // namespace

std::optional<double> staffMiddleLine(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    std::vector<double> lines;
    int runStart = -1;
    // The loop runs one row past the bottom so that a dark run touching the lower edge is still
    // closed and counted.
    for (int y = 0; y <= grey.height(); ++y) {
        bool across = false;
        if (y < grey.height()) {
            const uchar* row = grey.constScanLine(y);
            const auto dark = std::count_if(row, row + grey.width(), [](uchar value) { return value < 160; });
            // Staff lines run from edge to edge; a beam over a whole bar
            // still starts after the clef, at a tenth of the width.
            across = dark * 100 > grey.width() * 93;
        }
        if (across && runStart < 0)
            runStart = y;
        if (!across && runStart >= 0) {
            // A thick line spans several rows and is taken at its middle: rows 10 to 12 end at y
            // 13 and give (10 + 13 - 1) / 2 = 11.
            lines.push_back((runStart + y - 1) / 2.0);
            runStart = -1;
        }
    }
    // Any other count of runs gives no answer rather than a guessed middle line.
    if (lines.size() != 5)
        return std::nullopt;
    return lines[2];
}

std::variant<NoteHeadMap, QString> placeNoteHeads(const NotationScore& score, const EngravedPage& page,
                                                   const FinishedPicture& picture) {
    const std::optional<double> middle = staffMiddleLine(picture.image);
    if (!middle)
        return QStringLiteral("the five staff lines are not found in the picture");
    // passTicks is used below to wrap grace notes that lead before tick 0 round to the end of the
    // pass.
    const int ticksPerBar = score.pass.beatsPerBar * 480;
    const int passTicks = score.pass.ticks();
    const double space = staffSpacePixels();

    NoteHeadMap map;
    for (const bool foot : {false, true}) {
        // A sorted copy, so the nth onset pairs with the nth column.
        QList<Onset> onsets = foot ? score.feet : score.hands;
        std::sort(onsets.begin(), onsets.end(), [](const Onset& a, const Onset& b) { return a.tick < b.tick; });
        std::vector<const ReportedHead*> heads;
        for (const ReportedHead& head : page.heads) {
            const DrumKeyEntry* entry = drumKeyEntryForDrum(head.drum);
            // An unknown drum fails the whole map, whichever voice is being placed.
            if (!entry)
                return QStringLiteral("LilyPond drew a head of the unknown drum \"%1\"").arg(head.drum);
            if (entry->foot == foot)
                heads.push_back(&head);
        }
        std::vector<double> columns;
        // Only main heads (grace 0) make columns; heads at the same moment, such as a chord, share
        // one.
        for (const ReportedHead* head : heads)
            if (head->grace == 0 &&
                std::none_of(columns.begin(), columns.end(), [&](double m) { return sameMoment(m, head->main); }))
                columns.push_back(head->main);
        std::sort(columns.begin(), columns.end());
        if (columns.size() != static_cast<std::size_t>(onsets.size()))
            return QStringLiteral("%1 %2 columns drawn for %3 written onsets")
                .arg(columns.size())
                .arg(foot ? QStringLiteral("feet") : QStringLiteral("hands"))
                .arg(onsets.size());

        for (const ReportedHead* head : heads) {
            const DrumKeyEntry* entry = drumKeyEntryForDrum(head->drum);
            const std::optional<KitPiece> piece = pieceOfInstrument(entry->code);
            // Heads of instruments that strike no kit piece get no box.
            if (!piece)
                continue;
            const auto column = std::find_if(columns.begin(), columns.end(),
                                             [&](double m) { return sameMoment(m, head->main); });
            if (column == columns.end())
                return QStringLiteral("a grace note of %1 stands before no written note").arg(head->drum);
            int tick = onsets[column - columns.begin()].tick;
            if (head->grace < 0) {
                // The grace notes of one stroke, earliest first, take the
                // leads the practice file plays them at.
                std::vector<double> graces;
                for (const ReportedHead* other : heads)
                    if (other->grace < 0 && other->drum == head->drum && sameMoment(other->main, head->main))
                        graces.push_back(other->grace);
                // Sorting puts the earliest, most negative grace first, so of two graces the first
                // takes dragLeads[0].
                std::sort(graces.begin(), graces.end());
                const std::vector<int> leads = graces.size() == 1   ? std::vector<int>{flamLead}
                                               : graces.size() == 2 ? std::vector<int>{dragLeads[0], dragLeads[1]}
                                                                    : std::vector<int>{};
                const auto place = std::find_if(graces.begin(), graces.end(),
                                                [&](double g) { return sameMoment(g, head->grace); });
                // A stroke with three or more graces gets no grace boxes.
                if (leads.empty() || place == graces.end())
                    continue;
                // The double modulo keeps the tick within the pass: in a 1920-tick pass, a lead of
                // 30 before tick 0 gives 1890.
                tick = ((tick - leads[static_cast<std::size_t>(place - graces.begin())]) % passTicks + passTicks) %
                       passTicks;
            }
            // Staff positions count half spaces up from the middle line while pixel y grows
            // downwards, hence the subtraction; head top and bottom are in staff spaces from that
            // centre.
            const double centre = *middle - head->staffPosition * space / 2;
            const double left = picturePixelX(picture, head->left);
            const double right = picturePixelX(picture, head->right);
            const double top = centre - head->top * space;
            const double bottom = centre - head->bottom * space;
            // QRect's bottom-right corner is inclusive, so one is taken off the ceiled edges to
            // cover exactly floor(left) to ceil(right).
            const QRect box(QPoint(static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top))),
                            QPoint(static_cast<int>(std::ceil(right)) - 1, static_cast<int>(std::ceil(bottom)) - 1));
            map.heads.append(NoteHead{tick / ticksPerBar, tick % ticksPerBar, *piece, box});
        }
    }
    // The stable sort orders by bar and tick, keeping hands before feet and report order among
    // heads at one moment.
    std::stable_sort(map.heads.begin(), map.heads.end(), [](const NoteHead& a, const NoteHead& b) {
        return std::pair(a.bar, a.tick) < std::pair(b.bar, b.tick);
    });
    return map;
}

} // namespace quintavo
