/*
 * Computes and finds the stamp that tells a video's inputs. videoStamp hashes, in a fixed order,
 * the renderer revision, the sound font digest, the variant's number, the resource name and the
 * raw source bytes, then prefixes the hex result. stampInFile cuts the same length back out of a
 * file so the two can be compared byte for byte.
 */
#include "VideoStamp.h"

#include <QCryptographicHash>
#include <QFile>

namespace quintavo {

namespace {

constexpr char stampPrefix[] = "quintavo-video:";
constexpr int hashHexLength = 64;

} // namespace

QByteArray videoStamp(const VideoSource& source, VideoVariant variant, const QByteArray& soundFontDigest) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(videoRendererRevision));
    hash.addData(soundFontDigest);
    hash.addData(QByteArray::number(static_cast<int>(variant)));
    hash.addData(source.name.toUtf8());
    hash.addData(source.text);
    // Prefix plus 64 hex digits.
    return QByteArray(stampPrefix) + hash.result().toHex();
}

std::optional<QByteArray> soundFontDigest(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return std::nullopt;
    // The raw 32-byte digest, not hex.
    return hash.result();
}

std::optional<QByteArray> stampInFile(const QByteArray& fileBytes) {
    const qsizetype at = fileBytes.indexOf(stampPrefix);
    // sizeof counts the terminating null, so 15 prefix characters plus 64 gives 79 bytes. The
    // first occurrence of the prefix is taken.
    const qsizetype length = static_cast<qsizetype>(sizeof stampPrefix - 1) + hashHexLength;
    if (at < 0 || at + length > fileBytes.size())
        return std::nullopt;
    return fileBytes.mid(at, length);
}

} // namespace quintavo
