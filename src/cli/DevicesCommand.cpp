/*
 * Gathers what each FluidSynth audio driver can do here, and turns it into the `devices` listing
 * and into play's check of --audio-device. driverReports asks AudioOutputs once per driver whether
 * it opens and, only when it does, which devices it has. deviceListing just formats those reports,
 * so it can be built from any list of them, and devicesCommand joins the two with the launch
 * default. unknownDeviceMessage asks AudioOutputs afresh for one driver's devices.
 */
#include "DevicesCommand.h"

#include "CommandResult.h"
#include "sound/AudioOutputs.h"

#include <QStringList>
#include <cstdio>

namespace quintavo::cli {

// Preferred drivers come first, kept only when built; any other built driver follows in
// builtDrivers' order, each once, because contains skips those already taken.
QList<DriverReport> driverReports() {
    QStringList drivers;
    for (const QString& driver : AudioOutputs::preferenceOrder())
        if (AudioOutputs::isBuilt(driver))
            drivers.append(driver);
    for (const QString& driver : AudioOutputs::builtDrivers())
        if (!drivers.contains(driver))
            drivers.append(driver);
    QList<DriverReport> reports;
    for (const QString& driver : drivers) {
        DriverReport report{driver, AudioOutputs::unopenableReason(driver), {}};
        // Devices are asked only of drivers that open, so a driver that cannot open keeps an empty
        // device list.
        if (!report.unopenableReason)
            report.devices = AudioOutputs::devices(driver);
        reports.append(report);
    }
    return reports;
}

QString deviceListing(const QList<DriverReport>& reports, const QString& launchDefault) {
    QString text = QStringLiteral("Audio drivers that open here:\n");
    bool anyOpens = false;
    for (const DriverReport& report : reports) {
        if (report.unopenableReason)
            continue;
        anyOpens = true;
        // Driver names are padded to eleven columns so the display names line up; leftJustified
        // does not cut a longer name, which pushes only its own line out.
        text += QStringLiteral("  %1  %2%3\n")
                    .arg(report.driver.leftJustified(11), AudioOutputs::displayName(report.driver),
                         report.driver == launchDefault ? QStringLiteral("  (default)") : QString());
        for (const AudioDevice& device : report.devices)
            text += QStringLiteral("      --audio-device %1  %2\n").arg(device.name, device.description);
    }
    if (!anyOpens)
        text += QStringLiteral("  none\n");
    // The "Not here:" heading is printed once, before the first driver that does not open, and not
    // at all when every driver opens.
    bool headed = false;
    for (const DriverReport& report : reports) {
        if (!report.unopenableReason)
            continue;
        if (!headed)
            text += QStringLiteral("Not here:\n");
        headed = true;
        text += QStringLiteral("  %1  %2\n").arg(report.driver.leftJustified(11), *report.unopenableReason);
    }
    return text;
}

int devicesCommand() {
    const QString listing = deviceListing(driverReports(), AudioOutputs::launchDefault());
    std::fputs(listing.toUtf8().constData(), stdout);
    return succeeded;
}

std::optional<QString> unknownDeviceMessage(const QString& driver, const QString& device) {
    if (!AudioOutputs::hasDeviceChoice(driver))
        return std::nullopt;
    const QList<AudioDevice> devices = AudioOutputs::devices(driver);
    QStringList names;
    // A match ends the search at once with no message; otherwise every device name is gathered for
    // the message.
    for (const AudioDevice& known : devices) {
        if (known.name == device)
            return std::nullopt;
        names.append(known.name);
    }
    if (names.isEmpty())
        return QStringLiteral("%1 has no devices here, so there is no \"%2\"").arg(driver, device);
    return QStringLiteral("%1 has no device \"%2\"; its devices are: %3")
        .arg(driver, device, names.join(QStringLiteral(", ")));
}

} // namespace quintavo::cli
