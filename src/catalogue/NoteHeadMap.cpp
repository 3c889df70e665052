/*
 * Writes note-head maps in the shipped one-picture-per-line JSON layout, reads that JSON back, and
 * loads the shipped file for NoteHeadMaps on first use. Each head is a seven-element array of bar,
 * tick, piece name, and the box's x, y, width and height. headFromArray checks one head, and a
 * single bad head fails the whole read. mapFor reads the file on its first call and caches the
 * result, an empty set when the read fails.
 */
#include "NoteHeadMap.h"

#include "platform/Bundle.h"
#include "platform/Console.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quintavo {

namespace {

const QString mapsResourceName = QStringLiteral("notation-heads");

// The field order here must match the indexes headFromArray reads.
QJsonArray headArray(const NoteHead& head) {
    return {head.bar, head.tick, pieceName(head.piece), head.box.x(), head.box.y(), head.box.width(),
            head.box.height()};
}

// Field 2 must be a piece name that pieceFromName knows, and every other field must be a JSON
// number.
std::optional<NoteHead> headFromArray(const QJsonArray& fields) {
    if (fields.size() != 7 || !fields[2].isString())
        return std::nullopt;
    for (int index : {0, 1, 3, 4, 5, 6})
        if (!fields[index].isDouble())
            return std::nullopt;
    const std::optional<KitPiece> piece = pieceFromName(fields[2].toString());
    if (!piece)
        return std::nullopt;
    NoteHead head{fields[0].toInt(), fields[1].toInt(), *piece,
                  QRect(fields[3].toInt(), fields[4].toInt(), fields[5].toInt(), fields[6].toInt())};
    // A bar or tick of 0 is accepted, but negative positions and boxes with zero or negative width
    // or height are refused.
    if (head.bar < 0 || head.tick < 0 || head.box.width() <= 0 || head.box.height() <= 0)
        return std::nullopt;
    return head;
}

} // namespace

QByteArray noteHeadMapsBytes(const QMap<QString, NoteHeadMap>& maps) {
    // QMap iterates in key order, so the pictures come out sorted by name and the file text is the
    // same for the same maps.
    QByteArray bytes = "{\n";
    for (auto each = maps.cbegin(); each != maps.cend(); ++each) {
        QJsonArray heads;
        for (const NoteHead& head : each->heads)
            heads.append(headArray(head));
        const QJsonObject entry{{QStringLiteral("source"), each->sourceFingerprint},
                                {QStringLiteral("heads"), heads}};
        // A one-element array's compact text is "[key,value]": cut the
        // brackets off to get the object's member on one line.
        const QByteArray member =
            QJsonDocument(QJsonObject{{each.key(), entry}}).toJson(QJsonDocument::Compact);
        // The compact text of a one-member object is {"key":{...}}, and mid(1, size - 2) keeps
        // only the member between the outer braces.
        bytes += member.mid(1, member.size() - 2);
        // Every member except the last gets a comma, so the joined lines stay valid JSON.
        bytes += std::next(each) == maps.cend() ? "\n" : ",\n";
    }
    bytes += "}\n";
    return bytes;
}

std::optional<QMap<QString, NoteHeadMap>> parseNoteHeadMaps(const QByteArray& bytes, QString* error) {
    // The error text is written only when the caller passed a place for it, and every failure
    // returns no maps.
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // Unparsable bytes report the parser's own message, while valid JSON that is not an object,
    // such as an array, gets "not a JSON object".
    if (!document.isObject())
        return fail(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                 : QStringLiteral("not a JSON object"));
    QMap<QString, NoteHeadMap> maps;
    const QJsonObject root = document.object();
    for (auto each = root.begin(); each != root.end(); ++each) {
        // An entry that is not an object, or has no "source" or "heads", becomes a map with an
        // empty fingerprint and no heads. A head that is not an array reads as an empty array and
        // fails the size check.
        const QJsonObject entry = each.value().toObject();
        NoteHeadMap map{entry.value(QStringLiteral("source")).toString(), {}};
        for (const QJsonValue& value : entry.value(QStringLiteral("heads")).toArray()) {
            const std::optional<NoteHead> head = headFromArray(value.toArray());
            if (!head)
                return fail(QStringLiteral("%1: a note head is malformed").arg(each.key()));
            map.heads.append(*head);
        }
        maps.insert(each.key(), map);
    }
    return maps;
}

NoteHeadMap NoteHeadMaps::mapFor(const QString& pictureName) {
    if (!maps) {
        // The empty set is put in place before reading, so a failed read is not retried, and later
        // calls return empty maps without another message.
        maps.emplace();
        QString file = path;
        if (file.isEmpty())
            file = Bundle::pathForResource(mapsResourceName, QStringLiteral("json")).value_or(QString());
        QFile input(file);
        QString error;
        std::optional<QMap<QString, NoteHeadMap>> read;
        if (input.open(QIODevice::ReadOnly))
            read = parseNoteHeadMaps(input.readAll(), &error);
        else
            error = file.isEmpty() ? QStringLiteral("not shipped") : input.errorString();
        if (read)
            maps = std::move(read);
        else
            consoleLine(QStringLiteral("notation-heads.json: %1; the notation shows no marks").arg(error));
    }
    // A picture missing from the maps gets a default NoteHeadMap, with an empty fingerprint and no
    // heads.
    return maps->value(pictureName);
}

} // namespace quintavo
