#pragma once

#include "AudioDevice.h"

#include <QList>
#include <QString>
#include <optional>

namespace quintavo {

// ALSA as an output, asked through alsa-lib itself.
namespace alsa {

// Whether the kernel has any sound card (an empty /proc/asound/cards).
bool hasSoundCard();

// Opens the playback device without blocking and closes it again, writing
// nothing: nothing when it would open, otherwise alsa-lib's reason (no such
// device, device busy …).
std::optional<QString> unopenableReason(const QString& device);

// The playback devices alsa-lib names (its "pcm" hints: default, the cards'
// front and hw devices, plug-ins such as pulse), without the null device.
QList<AudioDevice> playbackDevices();

} // namespace alsa

} // namespace quintavo
