/*
 * Queries ALSA through alsa-lib: whether any sound card exists, whether a playback device would
 * open, and which playback devices the library's hints name. The two device calls first install a
 * no-op error handler, once per process, so alsa-lib's own messages stay off stderr and only the
 * returned text reports problems.
 */
#include "AlsaOutput.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

namespace quintavo::alsa {

namespace {

// alsa-lib prints every failed look-up of its configuration to stderr; the
// reason returned to the caller says the same once and clearly.
void quiet(const char*, int, const char*, int, const char*, ...) {}

void silenceLibraryMessages() {
    // The lambda runs only on the first call, so the handler is installed once.
    static const bool silenced = [] {
        snd_lib_error_set_handler(quiet);
        return true;
    }();
    (void)silenced;
}

QString hintValue(void* hint, const char* field) {
    // alsa-lib returns a heap copy; it is freed after being converted to a QString.
    char* value = snd_device_name_get_hint(hint, field);
    if (value == nullptr)
        return {};
    QString text = QString::fromUtf8(value);
    std::free(value);
    return text;
}

} // namespace

bool hasSoundCard() {
    int card = -1;
    // Starting from -1 asks for the first card; the index stays -1 when there is none.
    return snd_card_next(&card) == 0 && card >= 0;
}

std::optional<QString> unopenableReason(const QString& device) {
    silenceLibraryMessages();
    // An empty device name opens ALSA's "default" device.
    const QByteArray name = (device.isEmpty() ? QStringLiteral("default") : device).toUtf8();
    snd_pcm_t* pcm = nullptr;
    // Non-blocking, so a busy device fails at once instead of waiting.
    const int result = snd_pcm_open(&pcm, name.constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (result < 0) {
        const QString why = QString::fromUtf8(snd_strerror(result));
        if (!hasSoundCard())
            return QStringLiteral("no sound card (device \"%1\": %2)").arg(QString::fromUtf8(name), why);
        return QStringLiteral("device \"%1\": %2").arg(QString::fromUtf8(name), why);
    }
    snd_pcm_close(pcm);
    return std::nullopt;
}

QList<AudioDevice> playbackDevices() {
    silenceLibraryMessages();
    QList<AudioDevice> devices;
    void** hints = nullptr;
    // -1 asks for hints from every card.
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || hints == nullptr)
        return devices;
    for (void** hint = hints; *hint != nullptr; ++hint) {
        const QString name = hintValue(*hint, "NAME");
        const QString direction = hintValue(*hint, "IOID");
        // Skips unnamed entries, the null device and input-only devices; entries without IOID work
        // in both directions and are kept.
        if (name.isEmpty() || name == QLatin1String("null") || direction == QLatin1String("Input"))
            continue;
        // Descriptions come on two lines: the card, then what the device does.
        const QString description = hintValue(*hint, "DESC").replace(QLatin1Char('\n'), QStringLiteral(", "));
        // A device with no description is shown by its name.
        devices.append({name, description.isEmpty() ? name : description});
    }
    snd_device_name_free_hint(hints);
    return devices;
}

} // namespace quintavo::alsa
