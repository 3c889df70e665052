#include "CommandResult.h"

#include "OutputFile.h"
#include "platform/Console.h"

#include <fluidsynth.h>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace quintavo::cli {

namespace {

std::atomic<bool> interruption{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void noteInterruption(int) {
    interruption.store(true, std::memory_order_relaxed);
}

extern "C" void dropDiagnostic(int, const char*, void*) {}

extern "C" void printDiagnostic(int level, const char* message, void*) {
    static constexpr const char* levelNames[LAST_LOG_LEVEL] = {"panic", "error", "warning", "info", "debug"};
    const char* name = level >= 0 && level < LAST_LOG_LEVEL ? levelNames[level] : "?";
    std::fprintf(stderr, "fluidsynth: %s: %s\n", name, message);
}

} // namespace

void setVerbose(bool verbose) {
    setConsoleDetail(verbose);
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function(level, verbose ? printDiagnostic : dropDiagnostic, nullptr);
}

void statusLine(const OutputFile& output, const QString& line) {
    if (output.writesToStandardOutput())
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    else
        consoleLine(line);
}

int report(int status, const QString& message) {
    std::fprintf(stderr, "quintavo-cli: %s\n", message.toUtf8().constData());
    return status;
}

void catchInterruptions() {
    struct sigaction action {};
    action.sa_handler = noteInterruption;
    sigemptyset(&action.sa_mask);
    // The first Ctrl-C asks the running command to finish cleanly; should it
    // be stuck where it never looks (a hanging sound server), a second one
    // ends the process. Restarting interrupted writes keeps output whole.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool wasInterrupted() {
    return interruption.load(std::memory_order_relaxed);
}

} // namespace quintavo::cli
