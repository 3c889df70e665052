#pragma once

#include <QString>
#include <fluidsynth.h>
#include <optional>

namespace quintavo {

class KeyValueStore;

// Which FluidSynth audio driver plays the sound, to which device, with how
// many periods of buffer. Debian's FluidSynth defaults to ALSA, which goes
// around a desktop's sound server and finds no device inside most
// containers; the choice is made here instead, in this order of precedence:
//   the command line       `play --audio-driver NAME --audio-device NAME`
//   QUINTAVO_AUDIO_DRIVER  a FluidSynth driver name ("pulseaudio", "alsa",
//                          "jack", "sdl2", "file", ...), with
//   QUINTAVO_AUDIO_DEVICE  its device, for tests and scripts
//   the stored settings    "audioDriver" and its "audioDevice"
//   the launch default     the first of PulseAudio/PipeWire, JACK, ALSA that
//                          opens (AudioOutputs::launchDefault)
// QUINTAVO_AUDIO_FILE names the WAV file the "file" driver writes (/dev/null
// by default, for headless runs). The buffer's period count is the stored
// "audioPeriods" (2 when unset).
struct AudioDriverSelection {
    static constexpr char driverVariable[] = "QUINTAVO_AUDIO_DRIVER";
    static constexpr char deviceVariable[] = "QUINTAVO_AUDIO_DEVICE";
    static constexpr char fileVariable[] = "QUINTAVO_AUDIO_FILE";
    static constexpr char storedDriverKey[] = "audioDriver";
    static constexpr char storedDeviceKey[] = "audioDevice";
    static constexpr char storedPeriodsKey[] = "audioPeriods";

    // Periods of the driver's buffer: two keep rendering one period ahead of
    // the loudspeaker; more ride out a busy machine at the cost of latency.
    static constexpr int defaultPeriods = 2;
    static constexpr int fewestPeriods = 2;
    static constexpr int mostPeriods = 8;

    enum class Source { commandLine, environment, settings, launchDefault };

    QString driver;
    QString device;   // empty: the driver's own default
    int periods = defaultPeriods;
    QString fileName; // where the "file" driver writes
    Source source = Source::launchDefault;

    // The choice as it stands now, from `store` (none: only the command
    // line, the environment and the launch default count); read anew for
    // every start of playback.
    static AudioDriverSelection current(const KeyValueStore* store);
    static AudioDriverSelection current(const KeyValueStore& store) { return current(&store); }

    // What the command line asked for; wins over everything else for the
    // rest of the process. An empty device keeps the driver's default; an
    // empty driver withdraws the choice.
    static void chooseForProcess(const QString& driver, const QString& device);

    // The stored period count, kept within fewestPeriods to mostPeriods.
    static int storedPeriods(const KeyValueStore& store);

    // Writes the choice into the settings: driver, its device, periods, and
    // for the file driver the file. False, with the reason, for a driver
    // this FluidSynth does not have.
    bool applyTo(fluid_settings_t* settings, QString* error) const;

    // The driver the settings name now, for messages.
    static QString driverNamed(fluid_settings_t* settings);
};

} // namespace quintavo
