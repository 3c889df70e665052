#pragma once

#include <QString>

#include <string_view>

namespace quintavo {

// Prints one console line exactly as given, followed by a newline, on stdout.
void consoleLine(std::string_view line);
void consoleLine(const QString& line);

// Lines that follow the engine's inner workings (the sound font's path as
// the synthesizer got it, every new bar): printed only when detail is
// switched on (--verbose), so that a terminal that started the program is
// not flooded.
void consoleDetail(const QString& line);
void setConsoleDetail(bool shown);
bool isConsoleDetailShown();

// Lines about unexpected conditions (those that begin with "❌ ") go to
// stderr from now on. The command line does this, so that the reason for a
// failure stands beside its own status line and never in its normal output.
void printUnexpectedConditionsOnStandardError(bool onStandardError);

} // namespace quintavo
