#pragma once

#include <QSettings>

namespace quintavo {

// A QSettings storage format that keeps one flat JSON object per file. Unlike
// the INI format it keeps value types, so a one-element string list stays a
// list and a Boolean stays a Boolean.
QSettings::Format jsonSettingsFormat();

} // namespace quintavo
