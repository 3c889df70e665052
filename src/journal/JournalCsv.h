#pragma once

#include "JournalEntry.h"

#include <QByteArray>
#include <QList>
#include <QTimeZone>

namespace quintavo {

// The journal as CSV (RFC 4180): a header row, then one row per entry, lines
// ending in CRLF, UTF-8. A field holding a comma, a double quote or a line
// break is put in double quotes, with each double quote doubled. Times are
// ISO 8601 in the given zone with its offset, so a spreadsheet sorts them and
// the instant stays exact across a daylight-saving change.
QByteArray journalCsv(const QList<JournalEntry>& entries, const QTimeZone& zone);

// One field as it stands in a row.
QString csvField(const QString& value);

} // namespace quintavo
