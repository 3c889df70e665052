/*
 * Decides which kit piece a played note strikes. An override in the table wins, even one that
 * ignores the note; only notes without an override fall back to the fixed General MIDI assignment.
 * The overrides round-trip through "note=name" strings for storage, and entries that cannot be
 * read are left out.
 */
#include "InputNoteMap.h"

namespace quintavo {

namespace {

const QString ignoredName = QStringLiteral("ignore");

} // namespace

std::optional<KitPiece> InputNoteMap::generalMidiPiece(int note) {
    switch (note) {
    case 35:
    case 36:
        return KitPiece::bassDrum;
    case 37:
        return KitPiece::crossStick;
    case 38:
    case 40:
        return KitPiece::snare;
    case 42:
    case 46:
        return KitPiece::hiHat;
    case 44:
        return KitPiece::hiHatPedal;
    case 49:
    case 52:
    case 55:
    case 57:
        return KitPiece::crash;
    case 51:
    case 59:
        return KitPiece::ride;
    case 53:
        return KitPiece::rideBell;
    case 45:
    case 47:
    case 48:
    case 50:
        return KitPiece::rackTom;
    case 41:
    case 43:
        return KitPiece::floorTom;
    default:
        return std::nullopt;
    }
}

// A stored empty override comes back as nothing here, so it hides the General MIDI piece for that
// note.
std::optional<KitPiece> InputNoteMap::pieceFor(int note) const {
    const auto found = table.constFind(note);
    if (found != table.constEnd())
        return *found;
    return generalMidiPiece(note);
}

// Notes outside 0–127 are dropped without a word; a repeated note replaces its earlier override,
// so in fromStrings the later entry wins.
void InputNoteMap::setOverride(int note, std::optional<KitPiece> piece) {
    if (note >= 0 && note <= 127)
        table.insert(note, piece);
}

void InputNoteMap::removeOverride(int note) {
    table.remove(note);
}

QStringList InputNoteMap::toStrings() const {
    QStringList entries;
    for (auto entry = table.constBegin(); entry != table.constEnd(); ++entry)
        entries.append(QStringLiteral("%1=%2").arg(entry.key()).arg(entry.value() ? pieceName(*entry.value())
                                                                                   : ignoredName));
    return entries;
}

InputNoteMap InputNoteMap::fromStrings(const QStringList& entries, QStringList* problems) {
    InputNoteMap map;
    for (const QString& entry : entries) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        bool isNumber = false;
        // A note needs text before the '='. An entry with no '=' leaves note at -1 and isNumber
        // false, so it is refused. " 27 = ignore " trims to note 27 with an ignoring override.
        const int note = equals > 0 ? entry.left(equals).trimmed().toInt(&isNumber) : -1;
        const QString name = entry.mid(equals + 1).trimmed();
        const std::optional<KitPiece> piece = pieceFromName(name);
        if (!isNumber || note < 0 || note > 127 || (!piece && name != ignoredName)) {
            if (problems != nullptr)
                problems->append(entry);
            continue;
        }
        map.setOverride(note, piece);
    }
    return map;
}

} // namespace quintavo
