/*
 * Writes console lines and holds two process-wide switches: whether detail lines print, and
 * whether lines beginning "❌ " go to stderr instead of stdout. The switches are relaxed atomics
 * read on every call, so any thread can print or flip them without a lock.
 */
#include "Console.h"

#include <atomic>
#include <cstdio>

namespace quintavo {

namespace {

std::atomic<bool> unexpectedOnStandardError{false};
std::atomic<bool> detailShown{false};

bool reportsUnexpectedCondition(std::string_view line) {
    return line.starts_with("❌ ");
}

} // namespace

void consoleLine(std::string_view line) {
    FILE* stream =
        unexpectedOnStandardError.load(std::memory_order_relaxed) && reportsUnexpectedCondition(line) ? stderr
                                                                                                     : stdout;
    // Each line is flushed at once, so it appears before anything written to the other stream
    // afterwards.
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void consoleLine(const QString& line) {
    // The QString form is written as its UTF-8 bytes.
    const QByteArray utf8 = line.toUtf8();
    consoleLine(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

void consoleDetail(const QString& line) {
    if (isConsoleDetailShown())
        consoleLine(line);
}

void setConsoleDetail(bool shown) {
    detailShown.store(shown, std::memory_order_relaxed);
}

bool isConsoleDetailShown() {
    return detailShown.load(std::memory_order_relaxed);
}

void printUnexpectedConditionsOnStandardError(bool onStandardError) {
    unexpectedOnStandardError.store(onStandardError, std::memory_order_relaxed);
}

} // namespace quintavo
