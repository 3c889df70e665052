#pragma once

#include <QByteArrayList>
#include <QString>

namespace quintavo::cli {

// The companion's words before a command reads them. They stay bytes, unlike
// the window program's (which reads its options with QCommandLineParser):
// a file name that is not UTF-8 must reach the file system unchanged, and
// QCommandLineParser would decode it. The rules are the window program's:
// "--name value" and "--name=value" mean the same for every option that
// takes a value; an option that takes none refuses one.
struct CommandLineWords {
    QByteArrayList words; // the command and its arguments, each "--name=value" as two words
    bool verbose = false; // --verbose, anywhere
    bool version = false; // --version, anywhere
    QString error;        // a mistake found here; empty when none

    // The arguments after the program's name.
    static CommandLineWords read(const QByteArrayList& arguments);
};

} // namespace quintavo::cli
