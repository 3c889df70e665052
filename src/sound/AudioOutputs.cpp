/*
 * Answers which of FluidSynth's audio drivers exist here, which can open, and where they can send
 * sound, by asking FluidSynth for its driver list and probing each sound system through its own
 * client helper. The built-driver list and the launch default are each computed once, on first
 * use, and cached for the process. Everything else is asked anew on each call, so a sound server
 * that starts or stops later changes the answers.
 */
#include "AudioOutputs.h"

#include "AlsaOutput.h"
#include "JackOutput.h"
#include "PulseAudioServer.h"

#include <QFileInfo>
#include <fluidsynth.h>

namespace quintavo {

namespace {

// The device checked for OSS when no device is given.
constexpr char ossDevice[] = "/dev/dsp";

// Uses a throwaway settings object only to list the options of "audio.driver", then deletes it.
QStringList readBuiltDrivers() {
    QStringList drivers;
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_foreach_option(settings, "audio.driver", &drivers, [](void* data, const char*, const char* option) {
        static_cast<QStringList*>(data)->append(QString::fromUtf8(option));
    });
    delete_fluid_settings(settings);
    return drivers;
}

} // namespace

const QStringList& AudioOutputs::builtDrivers() {
    static const QStringList drivers = readBuiltDrivers();
    return drivers;
}

bool AudioOutputs::isBuilt(const QString& driver) {
    return builtDrivers().contains(driver);
}

const QStringList& AudioOutputs::preferenceOrder() {
    static const QStringList order{QString::fromLatin1(pulseAudio), QString::fromLatin1(jack),
                                   QString::fromLatin1(alsa)};
    return order;
}

// The built check comes first, so each probe below runs only for a driver FluidSynth has. For
// JACK, an empty device accepts the server's default; otherwise the device must match a playback
// pair's name exactly.
std::optional<QString> AudioOutputs::unopenableReason(const QString& driver, const QString& device) {
    if (!isBuilt(driver))
        return QStringLiteral("this FluidSynth has no audio driver named \"%1\"").arg(driver);
    if (driver == QLatin1String(pulseAudio))
        return pulseAudioUnreachableReason();
    if (driver == QLatin1String(jack)) {
        if (std::optional<QString> reason = jack::unreachableReason())
            return reason;
        if (device.isEmpty())
            return std::nullopt;
        for (const AudioDevice& pair : jack::playbackPairs())
            if (pair.name == device)
                return std::nullopt;
        return QStringLiteral("the JACK server has no playback port \"%1\"").arg(device);
    }
    if (driver == QLatin1String(alsa))
        return alsa::unopenableReason(device);
    if (driver == QLatin1String(file))
        return std::nullopt;
    if (driver == QLatin1String("oss")) {
        const QFileInfo dsp(device.isEmpty() ? QString::fromLatin1(ossDevice) : device);
        if (!dsp.exists())
            return QStringLiteral("no OSS device %1").arg(dsp.filePath());
        if (!dsp.isWritable())
            return QStringLiteral("the OSS device %1 is not writable").arg(dsp.filePath());
        return std::nullopt;
    }
    // Any built driver not checked above, such as sdl2, gets a reason, so it never counts as
    // opening.
    return QStringLiteral("\"%1\" cannot be checked without playing sound").arg(driver);
}

QString AudioOutputs::launchDefault() {
    // Once decided, this stays fixed even if a server starts or stops later.
    static const QString chosen = firstOpeningDriver();
    return chosen;
}

// If no driver in the preference order opens, it takes the first one that is built. Failing that,
// it takes FluidSynth's own first driver, or an empty string when FluidSynth lists none.
QString AudioOutputs::firstOpeningDriver() {
    for (const QString& driver : preferenceOrder())
        if (isBuilt(driver) && !unopenableReason(driver))
            return driver;
    for (const QString& driver : preferenceOrder())
        if (isBuilt(driver))
            return driver;
    return builtDrivers().value(0);
}

std::optional<QString> AudioOutputs::nextWorkingDriver(const QString& failed) {
    const QStringList& order = preferenceOrder();
    // indexOf gives -1 for a driver outside the order, so the scan starts at pulseaudio. For
    // failed "jack" (index 1), start is 2 and the scan visits alsa, pulseaudio, then jack, which
    // is skipped.
    const qsizetype start = order.indexOf(failed) + 1;
    for (qsizetype step = 0; step < order.size(); ++step) {
        const QString& driver = order[(start + step) % order.size()];
        if (driver != failed && isBuilt(driver) && !unopenableReason(driver))
            return driver;
    }
    return std::nullopt;
}

QList<AudioDevice> AudioOutputs::devices(const QString& driver) {
    if (!isBuilt(driver))
        return {};
    if (driver == QLatin1String(alsa))
        return alsa::playbackDevices();
    if (driver == QLatin1String(jack))
        return jack::playbackPairs();
    return {};
}

bool AudioOutputs::hasDeviceChoice(const QString& driver) {
    return driver == QLatin1String(alsa) || driver == QLatin1String(jack);
}

QString AudioOutputs::displayName(const QString& driver) {
    if (driver == QLatin1String(pulseAudio))
        return QStringLiteral("PulseAudio / PipeWire");
    if (driver == QLatin1String(jack))
        return QStringLiteral("JACK");
    if (driver == QLatin1String(alsa))
        return QStringLiteral("ALSA");
    if (driver == QLatin1String("oss"))
        return QStringLiteral("OSS");
    if (driver == QLatin1String("sdl2"))
        return QStringLiteral("SDL");
    if (driver == QLatin1String(file))
        return QStringLiteral("WAV file");
    // Names without a friendlier form are shown as they are.
    return driver;
}

} // namespace quintavo
