#pragma once

#include <QString>
#include <fluidsynth.h>

namespace quintavo {

// Which FluidSynth audio driver plays the sound. Debian's FluidSynth
// defaults to ALSA, which finds no device inside most containers and goes
// around a desktop's sound server; a user or a test picks another driver,
// in this order of precedence:
//   QUINTAVO_AUDIO_DRIVER  a FluidSynth driver name ("pulseaudio", "alsa",
//                          "jack", "sdl2", "file", ...)
//   QUINTAVO_AUDIO_FILE    for the "file" driver: the WAV file to write, or
//                          /dev/null for headless runs (the default)
//   the stored setting "audioDriver" in the per-user store
// and otherwise FluidSynth's own default.
struct AudioDriverSelection {
    static constexpr char driverVariable[] = "QUINTAVO_AUDIO_DRIVER";
    static constexpr char fileVariable[] = "QUINTAVO_AUDIO_FILE";
    static constexpr char storedDriverKey[] = "audioDriver";

    QString driver;   // empty: FluidSynth's default
    QString fileName; // where the "file" driver writes

    // The choice as it stands now; read anew for every start of playback.
    static AudioDriverSelection current();

    // Writes the choice into the settings; no choice restores defaultDriver,
    // the driver the settings named when they were made (FluidSynth picks it
    // then, and keeps no record of it). False, with the reason, for a driver
    // this FluidSynth does not have.
    bool applyTo(fluid_settings_t* settings, const QString& defaultDriver, QString* error) const;

    // The driver the settings name now, for messages.
    static QString driverNamed(fluid_settings_t* settings);
};

} // namespace quintavo
