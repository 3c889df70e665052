#include "AudioDriverSelection.h"

#include "platform/KeyValueStore.h"

#include <QFile>
#include <QFileInfo>

namespace quintavo {

namespace {

constexpr char driverSetting[] = "audio.driver";
constexpr char fileNameSetting[] = "audio.file.name";
constexpr char fileTypeSetting[] = "audio.file.type";
constexpr char fileDriver[] = "file";
constexpr char discardedOutput[] = "/dev/null";

QString defaultString(fluid_settings_t* settings, const char* name) {
    char* value = nullptr;
    if (fluid_settings_getstr_default(settings, name, &value) != FLUID_OK || value == nullptr)
        return {};
    return QString::fromUtf8(value);
}

bool resetToDefault(fluid_settings_t* settings, const char* name) {
    const QByteArray value = defaultString(settings, name).toUtf8();
    return fluid_settings_setstr(settings, name, value.constData()) == FLUID_OK;
}

// The drivers this FluidSynth was built with.
bool hasDriver(fluid_settings_t* settings, const QByteArray& name) {
    struct Search {
        const QByteArray* name;
        bool found;
    } search{&name, false};
    fluid_settings_foreach_option(settings, driverSetting, &search,
                                  [](void* data, const char*, const char* option) {
                                      auto* s = static_cast<Search*>(data);
                                      if (*s->name == option)
                                          s->found = true;
                                  });
    return search.found;
}

} // namespace

AudioDriverSelection AudioDriverSelection::current() {
    AudioDriverSelection selection;
    selection.driver = qEnvironmentVariable(driverVariable).trimmed();
    if (selection.driver.isEmpty())
        selection.driver =
            KeyValueStore::standard().object(QString::fromLatin1(storedDriverKey)).toString().trimmed();
    selection.fileName = qEnvironmentVariable(fileVariable);
    if (selection.fileName.isEmpty())
        selection.fileName = QString::fromLatin1(discardedOutput);
    return selection;
}

bool AudioDriverSelection::applyTo(fluid_settings_t* settings, const QString& defaultDriver,
                                   QString* error) const {
    const QByteArray name = (driver.isEmpty() ? defaultDriver : driver).toUtf8();
    if (!hasDriver(settings, name)) {
        *error =
            QStringLiteral("this FluidSynth has no audio driver named \"%1\"").arg(QString::fromUtf8(name));
        return false;
    }
    if (fluid_settings_setstr(settings, driverSetting, name.constData()) != FLUID_OK) {
        *error = QStringLiteral("FluidSynth refused the audio driver \"%1\"").arg(QString::fromUtf8(name));
        return false;
    }
    if (name == fileDriver) {
        const QByteArray path = QFile::encodeName(fileName);
        // A name without an extension (such as /dev/null) would leave
        // FluidSynth guessing the format; WAV is what we document. Other
        // names keep FluidSynth's choice by extension.
        const bool named = fluid_settings_setstr(settings, fileNameSetting, path.constData()) == FLUID_OK;
        const bool typed = QFileInfo(fileName).suffix().isEmpty()
                               ? fluid_settings_setstr(settings, fileTypeSetting, "wav") == FLUID_OK
                               : resetToDefault(settings, fileTypeSetting);
        if (!named || !typed) {
            *error = QStringLiteral("FluidSynth refused the output file \"%1\"").arg(fileName);
            return false;
        }
    }
    return true;
}

QString AudioDriverSelection::driverNamed(fluid_settings_t* settings) {
    char* value = nullptr;
    if (fluid_settings_dupstr(settings, driverSetting, &value) != FLUID_OK || value == nullptr)
        return {};
    const QString name = QString::fromUtf8(value);
    fluid_free(value);
    return name;
}

} // namespace quintavo
