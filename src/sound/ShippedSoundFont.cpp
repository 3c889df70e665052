/*
 * Locates the shipped sound font, turns its path into the bytes FluidSynth opens, loads it, and
 * formats bytes for the console line.
 */
#include "ShippedSoundFont.h"

#include "platform/Bundle.h"

#include <QStringList>

namespace quintavo {

std::optional<QString> ShippedSoundFont::path() {
    return Bundle::pathForResource(QStringLiteral("quintavo"), QStringLiteral("sf2"));
}

QByteArray ShippedSoundFont::fileNameBytes(const QString& path) {
    return path.toUtf8();
}

QString ShippedSoundFont::bracketedByteList(const QByteArray& bytes) {
    QStringList numbers;
    numbers.reserve(bytes.size());
    for (const char byte : bytes)
        numbers.append(QString::number(static_cast<qint8>(byte)));
    return QLatin1Char('[') + numbers.join(QLatin1String(", ")) + QLatin1Char(']');
}

int ShippedSoundFont::loadInto(fluid_synth_t* synth, const QByteArray& fileName) {
    constexpr int assignPresetsToChannels = 1;
    return fluid_synth_sfload(synth, fileName.constData(), assignPresetsToChannels);
}

} // namespace quintavo
