#pragma once

#include <QString>

#include <optional>

namespace quintavo {

struct Pattern;
struct SubGenre;
class KeyValueStore;

// What the catalogue lists show in their rows, worked out apart from any
// drawing so that tests read it directly.

// The completion bar's value: completed ÷ total in single precision, kept
// within 0…1 (a total of 0 shows an empty bar).
float completionFraction(qint64 completed, qint64 total);
// The bar's value as a whole percentage cut toward zero: 2 of 3 is "66%".
QString completionPercentText(float fraction);

// Entries of the sub-genre's stored completion list (0 when there is none).
qint64 completedCount(const KeyValueStore& store, const SubGenre& subGenre);

// "difficulty3" for difficulty 3; nothing for a difficulty below 1, whose
// picture stays hidden.
std::optional<QString> difficultyImageName(qint64 difficulty);

// The second line of a favourites row: genre name, " - ", then the pattern's
// secondary name when it has one, else its sub-genre's name.
QString favoritesDetailText(const Pattern& pattern);

// Favourites reordering as the table reports it: the entry at `from` ends up
// at `to`, the others keep their order.
template <class List> void moveEntry(List& list, int from, int to) {
    if (to < from) {
        list.insert(to, list.at(from));
        list.removeAt(from + 1);
    } else {
        list.insert(to + 1, list.at(from));
        list.removeAt(from);
    }
}

} // namespace quintavo
