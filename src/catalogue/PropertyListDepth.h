#pragma once

#include <QByteArray>

namespace quintavo {

// Deepest nesting of arrays and dictionaries the loader lets through to
// libplist. The catalogue needs six levels (genres, sub-genres, patterns,
// fields, fills, lanes); libplist parses and frees nested containers
// recursively, so a list nested hundreds of thousands deep would overflow
// the stack before it could be refused.
inline constexpr int deepestPropertyListNesting = 32;

// Whether an XML or binary property list nests arrays and dictionaries no
// deeper than `limit`, found without recursion and without parsing the list.
// A binary list whose references are out of range or lead round in a circle
// is refused as well; text that is neither form passes (the parser refuses it).
bool propertyListNestingWithin(const QByteArray& bytes, int limit = deepestPropertyListNesting);

} // namespace quintavo
