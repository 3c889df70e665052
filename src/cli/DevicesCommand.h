#pragma once

#include "sound/AudioDevice.h"

#include <QList>
#include <QString>
#include <optional>

namespace quintavo::cli {

// What `devices` reports of one audio driver.
struct DriverReport {
    QString driver;
    std::optional<QString> unopenableReason; // nothing: it opens here
    QList<AudioDevice> devices;
};

// Every driver this FluidSynth has, in the program's order of preference
// and then its own, with whether it opens here and, for those that open,
// where they can play.
QList<DriverReport> driverReports();

// The listing `devices` prints: the drivers that open, each with its
// devices and the launch default marked, then those that do not, each with
// its reason.
QString deviceListing(const QList<DriverReport>& reports, const QString& launchDefault);

// `devices`: prints the listing; always succeeds (no output is no error).
int devicesCommand();

// play's --audio-device for the chosen driver: nothing when the driver
// takes it, otherwise the message listing the devices it has. Drivers
// without a list of devices (PulseAudio's sinks, a WAV file) take any name.
std::optional<QString> unknownDeviceMessage(const QString& driver, const QString& device);

} // namespace quintavo::cli
