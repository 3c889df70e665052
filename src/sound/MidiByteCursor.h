#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace quintavo {

// Reads the primitives of a Standard MIDI File from a span of bytes: single
// bytes, big-endian numbers, variable-length quantities. Every read checks
// the span's end and reports running past it instead of reading on.
class MidiByteCursor {
public:
    MidiByteCursor(QByteArrayView bytes, qsizetype start, qsizetype end) : bytes(bytes), offset(start), end(end) {}

    bool atEnd() const { return offset >= end; }
    qsizetype position() const { return offset; }

    bool byte(quint8* value) {
        if (offset >= end)
            return false;
        *value = static_cast<quint8>(bytes[offset++]);
        return true;
    }

    bool bigEndian(int count, quint32* value) {
        *value = 0;
        for (int i = 0; i < count; ++i) {
            quint8 next = 0;
            if (!byte(&next))
                return false;
            *value = (*value << 8) | next;
        }
        return true;
    }

    // A variable-length quantity: at most four bytes of seven bits.
    bool variableLength(quint32* value) {
        *value = 0;
        for (int i = 0; i < 4; ++i) {
            quint8 next = 0;
            if (!byte(&next))
                return false;
            *value = (*value << 7) | (next & 0x7F);
            if ((next & 0x80) == 0)
                return true;
        }
        return false;
    }

    bool skip(qint64 count) {
        if (count < 0 || count > end - offset)
            return false;
        offset += count;
        return true;
    }

    bool take(qint64 count, QByteArray* out) {
        if (count < 0 || count > end - offset)
            return false;
        *out = bytes.sliced(offset, count).toByteArray();
        offset += count;
        return true;
    }

private:
    QByteArrayView bytes;
    qsizetype offset;
    qsizetype end;
};

} // namespace quintavo
