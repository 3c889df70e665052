#include "HexLane.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace quintavo {

namespace {

constexpr std::int16_t unknownPair = -2;
constexpr std::int16_t invalidPair = -1;

int hexDigitValue(char32_t character) {
    if (character >= U'0' && character <= U'9')
        return static_cast<int>(character - U'0');
    if (character >= U'a' && character <= U'f')
        return static_cast<int>(character - U'a') + 10;
    if (character >= U'A' && character <= U'F')
        return static_cast<int>(character - U'A') + 10;
    return -1;
}

// Memo of every ASCII character pair seen so far: its byte value, or that it
// is not a hexadecimal byte. Entries are filled on first sight with relaxed
// atomics; two threads racing on one entry store the same value, so no lock
// is needed. Pairs with a non-ASCII character are never hexadecimal.
class PairMemo {
public:
    PairMemo() {
        for (auto& entry : entries)
            entry.store(unknownPair, std::memory_order_relaxed);
    }

    std::int16_t valueOf(char32_t high, char32_t low) {
        if (high >= 128 || low >= 128)
            return invalidPair;
        std::atomic<std::int16_t>& entry = entries[high * 128 + low];
        std::int16_t value = entry.load(std::memory_order_relaxed);
        if (value == unknownPair) {
            const int highValue = hexDigitValue(high);
            const int lowValue = hexDigitValue(low);
            value = highValue < 0 || lowValue < 0 ? invalidPair : static_cast<std::int16_t>(highValue * 16 + lowValue);
            entry.store(value, std::memory_order_relaxed);
        }
        return value;
    }

private:
    std::array<std::atomic<std::int16_t>, 128 * 128> entries;
};

PairMemo& pairMemo() {
    static PairMemo memo;
    return memo;
}

// Walks the code points of the text, skipping spaces.
template <typename Visit>
void forEachNonSpaceCodePoint(QStringView text, Visit visit) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t codePoint = text[i].unicode();
        if (codePoint == U' ')
            continue;
        if (QChar::isHighSurrogate(codePoint) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        visit(codePoint);
    }
}

// Walks UTF-8 text character by character, skipping spaces. Characters
// outside ASCII are never hexadecimal digits, so their value only needs to be
// distinct from every ASCII one.
template <typename Visit>
void forEachNonSpaceCodePoint(std::string_view utf8, Visit visit) {
    constexpr char32_t nonAscii = 0x80;
    for (const char byte : utf8) {
        const auto unit = static_cast<unsigned char>(byte);
        if (unit == ' ' || (unit & 0xC0) == 0x80) // spaces and continuation bytes
            continue;
        visit(unit < 0x80 ? char32_t(unit) : nonAscii);
    }
}

// Converts the text and counts the characters it read, in one pass.
template <typename Text>
QByteArray convertLane(Text text, qsizetype sizeHint, qsizetype* characterCount = nullptr) {
    PairMemo& memo = pairMemo();
    QByteArray bytes(sizeHint / 2 + 1, Qt::Uninitialized);
    char* out = bytes.data();
    qsizetype count = 0;
    char32_t pending = 0;
    forEachNonSpaceCodePoint(text, [&](char32_t codePoint) {
        if (count++ % 2 == 0) {
            pending = codePoint;
            return;
        }
        const std::int16_t value = memo.valueOf(pending, codePoint);
        if (value >= 0)
            *out++ = static_cast<char>(value);
    });
    bytes.truncate(out - bytes.constData());
    if (characterCount != nullptr)
        *characterCount = count;
    return bytes;
}

template <typename Text>
qsizetype countCharacters(Text text) {
    qsizetype count = 0;
    forEachNonSpaceCodePoint(text, [&count](char32_t) { ++count; });
    return count;
}

} // namespace

QByteArray hexLaneBytes(QStringView text) {
    return convertLane(text, text.size());
}

QByteArray hexLaneBytes(std::string_view utf8) {
    return convertLane(utf8, static_cast<qsizetype>(utf8.size()));
}

std::optional<QByteArray> wholeLaneBytes(std::string_view utf8) {
    qsizetype count = 0;
    QByteArray bytes = convertLane(utf8, static_cast<qsizetype>(utf8.size()), &count);
    if (count % 2 != 0)
        return std::nullopt;
    return bytes;
}

qsizetype laneCharacterCount(QStringView text) {
    return countCharacters(text);
}
} // namespace quintavo
