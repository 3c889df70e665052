#include "FatalError.h"

#include <cstdio>
#include <cstdlib>

namespace quintavo {

void fatalStop(std::string_view message, std::string_view sourceUnit) {
    std::fflush(stdout);
    std::fprintf(stderr, "Fatal error in %.*s: %.*s\n", static_cast<int>(sourceUnit.size()), sourceUnit.data(),
                 static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    // _Exit rather than exit: static destructors may touch objects that other
    // threads (the audio driver) still use.
    std::_Exit(EXIT_FAILURE);
}

} // namespace quintavo
