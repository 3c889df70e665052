/*
 * Checks how deeply a property list nests arrays and dictionaries without parsing it and without
 * recursion. Text starting with "bplist00" goes to BinaryList. It reads the trailer, checks the
 * offset table, and walks the object graph depth first on an explicit path, remembering each
 * finished container's height. All other text goes to xmlNestingWithin, which only scans tags and
 * keeps a running count of open dict and array elements.
 */
#include "PropertyListDepth.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quintavo {

namespace {

// Counts the open <dict> and <array> elements of an XML list. Comments,
// CDATA sections, declarations and processing instructions are skipped, as
// the parser skips them, so tags inside them do not count.
bool xmlNestingWithin(std::string_view text, int limit) {
    // Open <dict> and <array> elements minus closed ones. The text fails as soon as this passes
    // the limit, so with limit 2, "<array><dict><array>" fails at the third tag.
    int depth = 0;
    size_t position = 0;
    // An unterminated comment or section moves the position to the end of the text, which ends the
    // scan.
    auto skipPast = [&](std::string_view end) {
        const size_t found = text.find(end, position);
        position = found == std::string_view::npos ? text.size() : found + end.size();
    };
    while ((position = text.find('<', position)) != std::string_view::npos) {
        const std::string_view rest = text.substr(position);
        if (rest.starts_with("<!--")) {
            skipPast("-->");
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            skipPast("]]>");
            continue;
        }
        if (rest.starts_with("<?")) {
            skipPast("?>");
            continue;
        }
        // Any other "<!" form, such as a DOCTYPE, is skipped to its first '>'.
        if (rest.starts_with("<!")) {
            skipPast(">");
            continue;
        }
        const size_t close = text.find('>', position);
        if (close == std::string_view::npos)
            return true; // unterminated: the parser refuses it
        std::string_view tag = text.substr(position + 1, close - position - 1);
        position = close + 1;
        const bool closing = tag.starts_with('/');
        // A self-closing <array/> or <dict/> never opens a level.
        const bool empty = tag.ends_with('/');
        if (closing)
            tag.remove_prefix(1);
        // The name ends at whitespace or '/', so "<dict/>" still reads as "dict" and attributes
        // are ignored.
        const size_t nameEnd = tag.find_first_of(" \t\r\n/");
        const std::string_view name = tag.substr(0, nameEnd);
        if (name != "dict" && name != "array")
            continue;
        if (closing)
            --depth;
        else if (!empty && ++depth > limit)
            return false;
    }
    return true;
}

class BinaryList {
public:
    explicit BinaryList(std::string_view bytes) : bytes(bytes) {}

    bool nestingWithin(int limit) {
        // The binary trailer is the file's last 32 bytes. Byte 6 is the offset size and byte 7 the
        // reference size, followed by three 8-byte big-endian numbers: the object count, the top
        // object and the offset table's position.
        constexpr size_t trailerSize = 32;
        constexpr size_t headerSize = 8;
        if (bytes.size() < headerSize + trailerSize)
            return false;
        const size_t trailer = bytes.size() - trailerSize;
        offsetSize = byteAt(trailer + 6);
        referenceSize = byteAt(trailer + 7);
        const std::optional<uint64_t> objects = number(trailer + 8, 8);
        const std::optional<uint64_t> top = number(trailer + 16, 8);
        const std::optional<uint64_t> table = number(trailer + 24, 8);
        // Both sizes must be 1 to 8 bytes, and the offset table must lie before the trailer with
        // room for one offset per object. The top object must be one of the objects. Dividing
        // instead of multiplying keeps large counts from overflowing.
        if (offsetSize < 1 || offsetSize > 8 || referenceSize < 1 || referenceSize > 8 || !objects || !top ||
            !table || *table > trailer || *objects > (trailer - *table) / offsetSize || *top >= *objects)
            return false;
        tableOffset = *table;
        objectCount = *objects;
        return depthFrom(*top, limit);
    }

private:
    struct Container {
        uint64_t firstReference = 0;
        uint64_t references = 0;
    };

    unsigned byteAt(size_t position) const { return static_cast<unsigned char>(bytes[position]); }

    // Reads `size` bytes as a big-endian number. The range check compares `size` with the bytes
    // left, so a position near the maximum cannot wrap round.
    std::optional<uint64_t> number(uint64_t position, unsigned size) const {
        if (position > bytes.size() || size > bytes.size() - position)
            return std::nullopt;
        uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i)
            value = (value << 8) | byteAt(static_cast<size_t>(position + i));
        return value;
    }

    std::optional<uint64_t> objectOffset(uint64_t object) const {
        const std::optional<uint64_t> offset = number(tableOffset + object * offsetSize, offsetSize);
        // Every object must start before the offset table.
        if (!offset || *offset >= tableOffset)
            return std::nullopt;
        return offset;
    }

    // The references an array, set or dictionary holds (a dictionary's keys
    // and values alike); nothing for a leaf; a fault as an empty optional
    // inside `fault`.
    std::optional<Container> container(uint64_t object, bool* fault) const {
        const std::optional<uint64_t> offset = objectOffset(object);
        if (!offset) {
            *fault = true;
            return std::nullopt;
        }
        const unsigned marker = byteAt(static_cast<size_t>(*offset));
        const unsigned type = marker >> 4;
        // Marker types 0xA, 0xC and 0xD are array, set and dictionary; every other type is a leaf.
        if (type != 0xA && type != 0xC && type != 0xD)
            return std::nullopt;
        uint64_t count = marker & 0xF;
        uint64_t position = *offset + 1;
        // A low nibble of 0xF means the count follows as an integer object, marker 0x1N with 2^N
        // bytes and N at most 3. For example, 0xA0 0x11 0x01 0x00 is an array of 256 entries whose
        // references start four bytes after the marker.
        if (count == 0xF) {
            const std::optional<uint64_t> sizeMarker = number(position, 1);
            if (!sizeMarker || (*sizeMarker >> 4) != 0x1 || (*sizeMarker & 0xF) > 3) {
                *fault = true;
                return std::nullopt;
            }
            const unsigned size = 1U << (*sizeMarker & 0xF);
            const std::optional<uint64_t> value = number(position + 1, size);
            if (!value) {
                *fault = true;
                return std::nullopt;
            }
            count = *value;
            position += 1 + size;
        }
        // A dictionary lists all its keys and then all its values, so each entry takes two
        // references.
        const uint64_t perEntry = type == 0xD ? 2 : 1;
        // Every reference must lie inside the objects, before the table.
        if (count > (tableOffset - std::min(position, tableOffset)) / referenceSize / perEntry) {
            *fault = true;
            return std::nullopt;
        }
        return Container{position, count * perEntry};
    }

    // Walks the containers below the top object depth first, with an
    // explicit path that never grows past the limit. A container is walked
    // once: its own nesting does not depend on where it is referenced from,
    // so a second reference needs only the remembered height.
    bool depthFrom(uint64_t top, int limit) {
        enum class State : uint8_t { unseen, open, done };
        // objectCount was bounded by the file size in nestingWithin, so these vectors are too.
        std::vector<State> states(static_cast<size_t>(objectCount), State::unseen);
        std::vector<int> heights(static_cast<size_t>(objectCount), 0);
        struct Frame {
            uint64_t object;
            Container contents;
            uint64_t next;
            int height;
        };
        std::vector<Frame> path;
        // Leaves are done at once with height 0; containers go on the path.
        auto enter = [&](uint64_t object) {
            bool fault = false;
            const std::optional<Container> contents = container(object, &fault);
            if (fault)
                return false;
            if (!contents) {
                states[object] = State::done;
                return true;
            }
            // The path grows only while it is shorter than the limit. With limit 1 a top array is
            // accepted, but an array inside it is refused.
            if (static_cast<int>(path.size()) >= limit)
                return false;
            states[object] = State::open;
            // Height 1 counts the container itself, and the next reference to visit starts at 0.
            path.push_back({object, *contents, 0, 1});
            return true;
        };
        if (!enter(top))
            return false;
        while (!path.empty()) {
            Frame& frame = path.back();
            // When all references are visited, the container is done. Its height is recorded, and
            // the parent's height becomes at least this height plus one.
            if (frame.next == frame.contents.references) {
                states[frame.object] = State::done;
                heights[frame.object] = frame.height;
                const int height = frame.height;
                path.pop_back();
                if (!path.empty())
                    path.back().height = std::max(path.back().height, height + 1);
                continue;
            }
            const std::optional<uint64_t> child =
                number(frame.contents.firstReference + frame.next * referenceSize, referenceSize);
            ++frame.next;
            // A reference to a container still open on the path is a cycle.
            if (!child || *child >= objectCount || states[*child] == State::open)
                return false; // out of range, or a circle
            if (states[*child] == State::done) {
                const int height = heights[*child];
                // A finished child adds its stored height below the containers now on the path.
                // With limit 2, one open frame and a child of height 1 give 2, which passes.
                if (static_cast<int>(path.size()) + height > limit)
                    return false;
                frame.height = std::max(frame.height, height + 1);
                continue;
            }
            // enter marks a leaf done with height 0 and pushes a container onto the path.
            if (!enter(*child))
                return false;
        }
        return true;
    }

    std::string_view bytes;
    unsigned offsetSize = 0;
    unsigned referenceSize = 0;
    uint64_t tableOffset = 0;
    uint64_t objectCount = 0;
};

} // namespace

// Text that does not start with the binary magic is scanned as XML, even when it is not a property
// list at all.
bool propertyListNestingWithin(const QByteArray& bytes, int limit) {
    const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (view.starts_with("bplist00"))
        return BinaryList(view).nestingWithin(limit);
    return xmlNestingWithin(view, limit);
}

} // namespace quintavo
