#pragma once

#include <string_view>

namespace quintavo {

// The one way the program stops on content or configuration that a correct
// installation cannot lack: prints the message and the unit that found the
// problem on stderr and exits with a non-zero status.
[[noreturn]] void fatalStop(std::string_view message, std::string_view sourceUnit);

} // namespace quintavo
