#include "Console.h"

#include <cstdio>

namespace quintavo {

void consoleLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void consoleLine(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    consoleLine(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

} // namespace quintavo
