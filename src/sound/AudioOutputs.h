#pragma once

#include "AudioDevice.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quintavo {

// Which of FluidSynth's audio drivers can play here, and where to. Every
// question is answered through the sound system's own client library without
// starting sound: a PulseAudio context that connects and leaves, a JACK
// client that never starts a server, an ALSA device opened without blocking
// and closed unwritten.
class AudioOutputs {
public:
    // The drivers this FluidSynth was built with, in its own order.
    static const QStringList& builtDrivers();
    static bool isBuilt(const QString& driver);

    // The order in which a driver becomes the default: a desktop sound
    // server first (PulseAudio's protocol, which PipeWire serves too), then
    // a running JACK server, then ALSA straight to the card.
    static const QStringList& preferenceOrder();

    // Nothing when the driver can open `device` (empty: its default) here,
    // otherwise why not. A driver outside the preference order that cannot
    // be checked without playing (sdl2) reads as unable to say so.
    static std::optional<QString> unopenableReason(const QString& driver, const QString& device = {});

    // The first driver of the preference order that opens, decided on first
    // use and kept for the rest of the process; when none opens, the first
    // one FluidSynth has, so that its failure names a sound system the user
    // knows.
    static QString launchDefault();
    // The same decision taken now, for tests and for the devices listing.
    static QString firstOpeningDriver();

    // The drivers of the preference order, after `failed`, and then those
    // before it, that FluidSynth has and that open now; the first is what a
    // failure offers instead.
    static std::optional<QString> nextWorkingDriver(const QString& failed);

    // Where the driver can send sound, for drivers that have a choice (ALSA
    // devices, JACK playback ports); empty for the others.
    static QList<AudioDevice> devices(const QString& driver);
    static bool hasDeviceChoice(const QString& driver);

    // What a person reads for the driver ("PulseAudio / PipeWire").
    static QString displayName(const QString& driver);

    static constexpr char pulseAudio[] = "pulseaudio";
    static constexpr char jack[] = "jack";
    static constexpr char alsa[] = "alsa";
    static constexpr char file[] = "file";
};

} // namespace quintavo
