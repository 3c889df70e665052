#pragma once

#include "MidiExport.h"
#include "sound/ChannelSwitches.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quintavo {

// What export, render and play were asked to do: the pattern, the form of
// the file (tempo, count-in, fill) and, per command, the output file, a time
// limit and the muted channels.
struct PlaybackOptions {
    enum class Command { exportMidi, render, play };

    QString pattern;
    MidiExportRequest request;
    QByteArray outputPath; // a file-system name, as given: "-" is standard output
    std::optional<double> minutes;
    ChannelFlags muted{}; // by channel: left hand, left foot, right foot, right hand, metronome, bass line
    // play's output: a driver this FluidSynth has, and a device of it; empty
    // keeps the program's own choice.
    QString audioDriver;
    QString audioDevice;

    // Parses the words after the command name. Every mistake the arguments
    // alone reveal (unknown or repeated option, missing value, tempo outside
    // 30 to 300, a fill number below 1, a cycle that is not 1, 2, 4 or 8
    // bars, an audio driver FluidSynth does not have, a time limit shorter than one frame of audio or longer than a
    // day, an unknown mute name)
    // gives nothing and a message. The words come as the bytes of the
    // command line: file names stay exactly as given, whatever their
    // encoding; everything else is read as UTF-8.
    static std::optional<PlaybackOptions> parse(Command command, const QByteArrayList& arguments,
                                                QString* error);
    static std::optional<PlaybackOptions> parse(Command command, const QStringList& arguments,
                                                QString* error);

    // "lh,rf,bass" → those channels muted; the names are lh, lf, rf, rh,
    // metronome and bass.
    static std::optional<ChannelFlags> parseMutedChannels(const QString& list, QString* error);
};

} // namespace quintavo
