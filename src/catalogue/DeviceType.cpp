/*
 * Decides the phone layout from the first "--idiom=" argument with a known value, else from the
 * stored idiom, else false; "pad" counts as not a phone.
 */
#include "DeviceType.h"


namespace quintavo {

namespace {

std::optional<bool> idiomIsPhone(const QString& idiom) {
    if (idiom == QLatin1String("phone"))
        return true;
    if (idiom == QLatin1String("desktop") || idiom == QLatin1String("pad"))
        return false;
    return std::nullopt;
}

} // namespace

bool DeviceType::resolveIsPhone(const QStringList& arguments, const QString& storedIdiom) {
    const QLatin1String option("--idiom=");
    for (const QString& argument : arguments) {
        if (argument.startsWith(option)) {
            // An unknown value such as "--idiom=tv" is skipped, and a later option can still
            // decide.
            if (const auto phone = idiomIsPhone(argument.mid(option.size())))
                return *phone;
        }
    }
    return idiomIsPhone(storedIdiom).value_or(false);
}

} // namespace quintavo
