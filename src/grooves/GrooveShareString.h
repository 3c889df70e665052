#pragma once

#include "GrooveText.h"
#include "platform/Result.h"

#include <QString>

namespace quintavo {

// A groove as one line of plain text a user can paste into a message:
// "quintavo-groove-1:" and the base64url of the zlib-compressed .drums text.
// The number is the layout's version; a later layout gets a new one.
inline constexpr auto grooveSharePrefix = "quintavo-groove-1:";

QString grooveShareString(const Groove& groove);
// Reads a share string, ignoring white space a mail program may have put
// into it. The text it carries is capped like a groove file before it is
// inflated, and read like one.
Result<GrooveReading> readGrooveShareString(const QString& text);

} // namespace quintavo
