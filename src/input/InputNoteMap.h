#pragma once

#include "catalogue/KitPiece.h"

#include <QMap>
#include <QStringList>

#include <optional>

namespace quintavo {

// Which kit piece a note from the drummer's kit strikes: General MIDI's drum
// notes, with a table of overrides for kits that send other notes. An
// override can also ignore a note (a kit's aux pad, a pedal's CC-as-note).
class InputNoteMap {
public:
    // General MIDI: 35, 36 bass drum; 37 cross-stick; 38, 40 snare; 42, 46
    // hi-hat; 44 hi-hat pedal; 49, 52, 55, 57 crash; 51, 59 ride; 53 ride
    // bell; 45, 47, 48, 50 rack tom; 41, 43 floor tom.
    static std::optional<KitPiece> generalMidiPiece(int note);

    std::optional<KitPiece> pieceFor(int note) const;

    // A piece for the note, or nothing to ignore it.
    void setOverride(int note, std::optional<KitPiece> piece);
    void removeOverride(int note);
    // Note → piece (nothing: ignored), in note order.
    const QMap<int, std::optional<KitPiece>>& overrides() const { return table; }

    // Stored as "51=ride", "27=ignore" … Entries that cannot be read are
    // skipped and named in `problems`.
    QStringList toStrings() const;
    static InputNoteMap fromStrings(const QStringList& entries, QStringList* problems = nullptr);

    bool operator==(const InputNoteMap&) const = default;

private:
    QMap<int, std::optional<KitPiece>> table;
};

} // namespace quintavo
