/*
 * Packs a groove into a single line of pasteable text and reads one back. Writing turns the .drums
 * text into UTF-8, compresses it with qCompress at level 9 and appends unpadded base64url to the
 * prefix. Reading undoes this in order: it strips white space, checks the prefix and the length,
 * decodes base64url strictly, checks the length header against the groove file cap before
 * inflating, checks the exact unpacked size, decodes strict UTF-8, and finally reads the result as
 * a groove file.
 */
#include "GrooveShareString.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringDecoder>

namespace quintavo {

QString grooveShareString(const Groove& groove) {
    // qCompress puts the uncompressed length in front as four big-endian bytes; the reader checks
    // that header before it inflates anything.
    const QByteArray packed = qCompress(grooveDrumsText(groove).toUtf8(), 9);
    return QLatin1String(grooveSharePrefix) +
           QString::fromLatin1(packed.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

Result<GrooveReading> readGrooveShareString(const QString& text) {
    QString compact = text;
    // Every white-space character is removed, including any inside the encoded data, so line
    // breaks added by mail do not matter.
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    const QString prefix = QLatin1String(grooveSharePrefix);
    if (!compact.startsWith(prefix)) {
        // A string with the program's prefix but another layout number is reported as coming from
        // a later version, not as foreign text.
        if (compact.startsWith(QLatin1String("quintavo-groove-")))
            return Failure{QStringLiteral("This groove was shared by a later version of Quintavo.")};
        return Failure{QStringLiteral("This is not a shared groove: it does not start with \"%1\".").arg(prefix)};
    }
    // A groove file is capped at 64 KiB, so its compressed form is too.
    if (compact.size() - prefix.size() > 2 * maximumGrooveFileBytes)
        return Failure{QStringLiteral("The shared groove is too long.")};
    // With AbortOnBase64DecodingErrors, any character outside the base64url alphabet fails the
    // decode instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(compact.mid(prefix.size()).toLatin1(),
                                                        QByteArray::Base64UrlEncoding |
                                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return Failure{QStringLiteral("The shared groove is damaged: it holds characters base64url does not use.")};
    const QByteArray& packed = *decoded;
    // qUncompress trusts the length written in front and reserves that much
    // before it inflates anything: check it first.
    if (packed.size() < 4)
        return Failure{QStringLiteral("The shared groove is damaged: it is cut short.")};
    // Big-endian length header: the bytes 00 00 01 2C give 256 + 44 = 300 bytes of text.
    const quint32 claimed = (quint32(quint8(packed[0])) << 24) | (quint32(quint8(packed[1])) << 16) |
                            (quint32(quint8(packed[2])) << 8) | quint32(quint8(packed[3]));
    if (claimed > quint32(maximumGrooveFileBytes))
        return Failure{QStringLiteral("The shared groove is too long.")};
    const QByteArray bytes = qUncompress(packed);
    // qUncompress yields an empty array when it fails, so an empty result is refused, which also
    // rejects a claimed length of zero; a size other than the claimed one is refused as well.
    if (bytes.isEmpty() || bytes.size() != qsizetype(claimed))
        return Failure{QStringLiteral("The shared groove is damaged: it does not unpack.")};
    // A stateful decoder is used so that invalid UTF-8 is detected through hasError rather than
    // silently replaced.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString drums = decoder.decode(bytes);
    if (decoder.hasError())
        return Failure{QStringLiteral("The shared groove is damaged: its text is not UTF-8.")};
    // "shared groove" stands in for the file name in any parse messages.
    return readGrooveDrums(QStringLiteral("shared groove"), drums);
}

} // namespace quintavo
