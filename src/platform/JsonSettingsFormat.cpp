/*
 * A QSettings storage format that reads and writes a file as one JSON object. readJson converts
 * each top-level member through variantFromJson into the settings map, and writeJson turns the map
 * back into an indented object. jsonSettingsFormat registers the pair on its first call and
 * returns the same format on every later call.
 */
#include "JsonSettingsFormat.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace quintavo {

namespace {

// Converts one JSON value recursively; arrays and objects become variant lists and maps of
// converted elements.
QVariant variantFromJson(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // JSON has one number type; whole numbers come back as integers.
        if (std::trunc(number) == number && std::fabs(number) < 9.0e15)
            return static_cast<qint64>(number);
        return number;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue& element : value.toArray())
            list.append(variantFromJson(element));
        return list;
    }
    case QJsonValue::Object: {
        QVariantMap map;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), variantFromJson(it.value()));
        return map;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // Null and undefined give an invalid variant; readJson drops such top-level members, while
    // inside arrays and objects they are kept as invalid elements.
    return {};
}

bool readJson(QIODevice& device, QSettings::SettingsMap& map) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(device.readAll(), &error);
    // Returning false makes QSettings report a FormatError for a file that is not JSON or whose
    // top level is not an object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QVariant value = variantFromJson(it.value());
        // A member whose value is null is left out, so the key reads as absent.
        if (value.isValid())
            map.insert(it.key(), value);
    }
    return true;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), QJsonValue::fromVariant(it.value()));
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // A short write counts as a failure.
    return device.write(bytes) == bytes.size();
}

} // namespace

QSettings::Format jsonSettingsFormat() {
    static const QSettings::Format format = QSettings::registerFormat("json", readJson, writeJson, Qt::CaseSensitive);
    return format;
}

} // namespace quintavo
