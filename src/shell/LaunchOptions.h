#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quintavo {

// What the window program was asked on its command line. Empty strings mean
// the option was not given.
struct LaunchOptions {
    QString pattern;    // a pattern to open, by display name or identifier
    QString idiom;      // "phone" or "desktop"
    QString appearance; // "light" or "dark"
    QString midiInput;  // a MIDI input for this run only
    bool verbose = false;
    bool leftHanded = false; // set the left-handed kit (stored, as the "Practice" panel does)
};

// The outcome of reading the command line: options to run with, or a text
// to print and a status to exit with at once (help, version, a mistake).
struct LaunchDecision {
    std::optional<LaunchOptions> options;
    int exitStatus = 0;
    QString standardOutput;
    QString standardError;
};

// Reads the arguments (the program's name first) with QCommandLineParser, so
// "--name value" and "--name=value" mean the same. Needs no QApplication:
// the program decides before it opens a display, so --help and --version
// work without one. Unknown options, stray words and values outside an
// option's choices are mistakes (status 2). Qt's own options (-platform,
// -style …) pass through for QApplication to take.
LaunchDecision parseLaunchOptions(const QStringList& arguments);

} // namespace quintavo
