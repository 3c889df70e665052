#pragma once

#include <QString>

namespace quintavo {

// One place an audio driver can send sound to: the name the driver takes
// (an ALSA device such as "hw:CARD=PCH,DEV=0", a JACK playback port) and
// what a person reads for it.
struct AudioDevice {
    QString name;
    QString description;

    bool operator==(const AudioDevice&) const = default;
};

} // namespace quintavo
