#pragma once

#include <QString>

#include <string_view>

namespace quintavo {

// Prints one console line exactly as given, followed by a newline, on stdout.
void consoleLine(std::string_view line);
void consoleLine(const QString& line);

} // namespace quintavo
