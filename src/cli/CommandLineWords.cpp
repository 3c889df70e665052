#include "CommandLineWords.h"

#include <algorithm>
#include <array>

namespace quintavo::cli {

namespace {

// Every option of every command that takes a value; the word after one is
// its value, whatever it looks like (a file may be called "--x=y").
constexpr std::array valueOptions{"-o",      "--tempo",        "--fill",         "--bars",   "--minutes",
                                  "--mute",  "--audio-driver", "--audio-device", "--genre",  "--days",
                                  "--performance", "--window", "--latency",      "--idiom", "--velocity-thresholds",
                                  "--subdivision", "--click-sound", "--click-level", "--gap", "--random-mute"};
constexpr std::array flagOptions{"--no-count-in", "--csv",  "--json",   "--names",      "--verbose",
                                 "--version",     "--help", "--accent", "--silent-band"};

template <size_t N>
bool among(const std::array<const char*, N>& names, const QByteArray& word) {
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return word == name; });
}

} // namespace

CommandLineWords CommandLineWords::read(const QByteArrayList& arguments) {
    CommandLineWords result;
    // Adds an option with its value, or reports the mistake; false on a mistake.
    const auto option = [&](const QByteArray& name, const QByteArray& value) {
        // The layout is the window's; the companion accepts a valid one and ignores it.
        if (name == "--idiom") {
            if (value == "phone" || value == "desktop")
                return true;
            result.error =
                QStringLiteral("--idiom takes phone or desktop, not \"%1\"").arg(QString::fromUtf8(value));
            return false;
        }
        result.words.append(name);
        result.words.append(value);
        return true;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments.at(i);
        if (among(valueOptions, argument)) {
            if (i + 1 >= arguments.size()) {
                // The command says which value it missed.
                result.words.append(argument);
                continue;
            }
            if (!option(argument, arguments.at(++i)))
                return result;
            continue;
        }
        const qsizetype equals = argument.indexOf('=');
        if (argument.startsWith("--") && equals > 2) {
            const QByteArray name = argument.left(equals);
            if (among(flagOptions, name)) {
                result.error = QStringLiteral("%1 takes no value").arg(QString::fromUtf8(name));
                return result;
            }
            if (!option(name, argument.mid(equals + 1)))
                return result;
            continue;
        }
        // The options every command shares, taken out before the command reads its own.
        if (argument == "--verbose")
            result.verbose = true;
        else if (argument == "--version")
            result.version = true;
        else
            result.words.append(argument);
    }
    return result;
}

} // namespace quintavo::cli
