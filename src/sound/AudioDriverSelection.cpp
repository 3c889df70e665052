/*
 * Decides which FluidSynth audio driver and device to use and writes that choice into FluidSynth
 * settings. current checks its sources in order: a process-wide choice set by chooseForProcess,
 * then environment variables, then the stored settings, and finally the launch default, recording
 * which one supplied the driver. Periods and the output file name are filled in whatever the
 * source. applyTo checks the driver is built in, then sets the driver, the period count, the
 * device for drivers that take one, and for the file driver the output name and type, stopping at
 * the first refusal with a message in error.
 */
#include "AudioDriverSelection.h"

#include "AudioOutputs.h"
#include "platform/KeyValueStore.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quintavo {

namespace {

constexpr char driverSetting[] = "audio.driver";
constexpr char periodsSetting[] = "audio.periods";
constexpr char fileNameSetting[] = "audio.file.name";
constexpr char fileTypeSetting[] = "audio.file.type";
constexpr char discardedOutput[] = "/dev/null";

struct ProcessChoice {
    QString driver;
    QString device;
};

// A function-local static: empty until chooseForProcess sets it, then kept for the life of the
// process.
std::optional<ProcessChoice>& processChoice() {
    static std::optional<ProcessChoice> choice;
    return choice;
}

// Reads FluidSynth's built-in default for a setting; the string belongs to FluidSynth and is not
// freed. Empty on failure.
QString defaultString(fluid_settings_t* settings, const char* name) {
    char* value = nullptr;
    if (fluid_settings_getstr_default(settings, name, &value) != FLUID_OK || value == nullptr)
        return {};
    return QString::fromUtf8(value);
}

bool setString(fluid_settings_t* settings, const char* name, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    return fluid_settings_setstr(settings, name, bytes.constData()) == FLUID_OK;
}

// FluidSynth's device setting for the drivers that take one by name; JACK's
// "device" is where our own client connects the ports.
const char* deviceSetting(const QString& driver) {
    if (driver == QLatin1String(AudioOutputs::alsa))
        return "audio.alsa.device";
    if (driver == QLatin1String(AudioOutputs::pulseAudio))
        return "audio.pulseaudio.device";
    if (driver == QLatin1String("oss"))
        return "audio.oss.device";
    // JACK, the file driver and any other driver get no device setting here.
    return nullptr;
}

} // namespace

AudioDriverSelection AudioDriverSelection::current(const KeyValueStore* store) {
    AudioDriverSelection selection;
    // Without a store the periods stay at their default and no stored driver is read.
    if (store != nullptr)
        selection.periods = storedPeriods(*store);
    selection.fileName = qEnvironmentVariable(fileVariable);
    // With no file name in the environment, file output goes to /dev/null and is discarded.
    if (selection.fileName.isEmpty())
        selection.fileName = QString::fromLatin1(discardedOutput);
    // A choice made for this process overrides the environment and the stored settings.
    if (const std::optional<ProcessChoice>& chosen = processChoice()) {
        selection.driver = chosen->driver;
        selection.device = chosen->device;
        selection.source = Source::commandLine;
        return selection;
    }
    selection.driver = qEnvironmentVariable(driverVariable).trimmed();
    if (!selection.driver.isEmpty()) {
        // The device variable is read only when the driver variable is set.
        selection.device = qEnvironmentVariable(deviceVariable).trimmed();
        selection.source = Source::environment;
        return selection;
    }
    if (store != nullptr)
        selection.driver = store->object(QString::fromLatin1(storedDriverKey)).toString().trimmed();
    if (!selection.driver.isEmpty()) {
        // A device belongs to the driver it was chosen for.
        selection.device = store->object(QString::fromLatin1(storedDeviceKey)).toString().trimmed();
        selection.source = Source::settings;
        return selection;
    }
    // Reached when no command-line, environment or stored driver is set.
    selection.driver = AudioOutputs::launchDefault();
    selection.source = Source::launchDefault;
    return selection;
}

void AudioDriverSelection::chooseForProcess(const QString& driver, const QString& device) {
    // An empty driver clears the process choice, so current falls back to the environment and
    // beyond.
    if (driver.isEmpty())
        processChoice().reset();
    else
        processChoice() = ProcessChoice{driver, device};
}

int AudioDriverSelection::storedPeriods(const KeyValueStore& store) {
    const QString key = QString::fromLatin1(storedPeriodsKey);
    if (!store.contains(key))
        return defaultPeriods;
    // A missing key gives the default; stored values outside fewestPeriods to mostPeriods are
    // clamped to the nearer bound.
    return static_cast<int>(std::clamp<qint64>(store.integerValue(key), fewestPeriods, mostPeriods));
}

bool AudioDriverSelection::applyTo(fluid_settings_t* settings, QString* error) const {
    if (!AudioOutputs::isBuilt(driver)) {
        *error = QStringLiteral("this FluidSynth has no audio driver named \"%1\"").arg(driver);
        return false;
    }
    if (!setString(settings, driverSetting, driver)) {
        *error = QStringLiteral("FluidSynth refused the audio driver \"%1\"").arg(driver);
        return false;
    }
    // The result of setting the period count is not checked.
    fluid_settings_setint(settings, periodsSetting, periods);
    if (const char* setting = deviceSetting(driver)) {
        // An empty device writes FluidSynth's own default for that setting, replacing any device
        // set earlier on the same settings.
        if (!setString(settings, setting, device.isEmpty() ? defaultString(settings, setting) : device)) {
            *error = QStringLiteral("FluidSynth refused the device \"%1\"").arg(device);
            return false;
        }
    }
    if (driver == QLatin1String(AudioOutputs::file)) {
        const QByteArray path = QFile::encodeName(fileName);
        // A name without an extension (such as /dev/null) would leave
        // FluidSynth guessing the format; WAV is what we document. Other
        // names keep FluidSynth's choice by extension.
        const bool named = fluid_settings_setstr(settings, fileNameSetting, path.constData()) == FLUID_OK;
        const bool typed = QFileInfo(fileName).suffix().isEmpty()
                               ? fluid_settings_setstr(settings, fileTypeSetting, "wav") == FLUID_OK
                               : setString(settings, fileTypeSetting, defaultString(settings, fileTypeSetting));
        if (!named || !typed) {
            *error = QStringLiteral("FluidSynth refused the output file \"%1\"").arg(fileName);
            return false;
        }
    }
    return true;
}

QString AudioDriverSelection::driverNamed(fluid_settings_t* settings) {
    char* value = nullptr;
    // dupstr hands back a copy that must be freed with fluid_free; an unset or failed read gives
    // an empty name.
    if (fluid_settings_dupstr(settings, driverSetting, &value) != FLUID_OK || value == nullptr)
        return {};
    const QString name = QString::fromUtf8(value);
    fluid_free(value);
    return name;
}

} // namespace quintavo
