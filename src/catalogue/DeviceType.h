#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quintavo {

// Whether the program lays itself out as on a phone. There is no phone idiom
// on a desktop, so it is false unless overridden: by the command-line option
// "--idiom=phone" (or "--idiom=desktop"), else by the stored setting
// "deviceIdiom" with the value "phone" or "desktop".
struct DeviceType {
    // The decision itself, for given arguments and stored setting.
    static bool resolveIsPhone(const QStringList& arguments, const QString& storedIdiom);
};

} // namespace quintavo
