/*
 * Recovers key and value rows from the raw bytes of a SQLite file, without opening it as a
 * database. The scan steps through the file page by page instead of walking the tree, so a broken
 * parent page does not hide its leaves. For each table leaf it follows the cell pointers, gathers
 * each cell's payload, including overflow pages, and decodes it as a two-column record. A piece
 * that does not fit its bounds is dropped and the scan goes on with what follows.
 */
#include "engine/store/sqlite/PageScan.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace engine::sqlite {

namespace {

constexpr std::uint8_t kTableLeaf = 0x0D;
constexpr std::uint64_t kFileHeaderBytes = 100;
constexpr std::uint64_t kLeafHeaderBytes = 8;
// An overflow chain longer than this is taken for a loop.
constexpr int kMaxOverflowPages = 100000;

// Positions and lengths in the file as SQLite records them: 64 bits on every platform.
using Offset = std::uint64_t;

// A view that owns nothing: the string behind it must outlive it.
class Bytes {
public:
    explicit Bytes(std::string_view all) : all_(all) {}

    Offset size() const { return all_.size(); }
    std::optional<std::uint64_t> bigEndian(Offset at, Offset length) const {
        if (at + length > size()) {
            return std::nullopt;
        }
        // The first byte is the most significant: 01 02 gives 258. Lengths up to 8 fit the result.
        std::uint64_t value = 0;
        for (Offset i = 0; i < length; ++i) {
            value = value << 8 | byteAt(at + i);
        }
        return value;
    }
    // SQLite's variable-length integer at `at`, advancing `at` past it.
    std::optional<std::uint64_t> varint(Offset& at, Offset end) const {
        std::uint64_t value = 0;
        for (int i = 0; i < 9; ++i) {
            if (at >= end || at >= size()) {
                return std::nullopt;
            }
            const std::uint8_t byte = byteAt(at++);
            // Eight bytes carry 7 bits each and the ninth all 8, making 64. A shorter number ends
            // at the first byte with a clear top bit: 81 00 is 128.
            if (i == 8) {
                return value << 8 | byte;
            }
            value = value << 7 | (byte & 0x7F);
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        return std::nullopt;
    }
    // An empty result means either a zero length or a range outside the data, so callers compare
    // sizes to tell them apart.
    std::string_view slice(Offset at, Offset length) const {
        return at + length <= size()
                   ? all_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length))
                   : std::string_view();
    }

private:
    std::uint8_t byteAt(Offset at) const {
        return static_cast<std::uint8_t>(all_[static_cast<std::size_t>(at)]);
    }

    std::string_view all_;
};

struct Layout {
    Offset pageSize = 4096;
    Offset usable = 4096;
};

Layout layoutOf(const Bytes& file) {
    Layout layout;
    const std::uint64_t size = file.bigEndian(16, 2).value_or(4096);
    // 65536 does not fit the two-byte field, so the format writes it as 1.
    const std::uint64_t pageSize = size == 1 ? 65536 : size;
    // A damaged header gives no page size: the default one is tried.
    if (pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0) {
        layout.pageSize = pageSize;
    }
    // One byte holds at most 255, so even a 512-byte page keeps 257 usable bytes and the
    // subtractions in payloadOf stay above zero.
    const std::uint64_t reserved = file.bigEndian(20, 1).value_or(0);
    layout.usable = layout.pageSize - (reserved < layout.pageSize / 2 ? reserved : 0);
    return layout;
}

// A cell's whole payload: the part on the page, then its chain of overflow pages.
std::optional<std::string> payloadOf(const Bytes& file, const Layout& layout, Offset at,
                                     Offset pageEnd, std::uint64_t length) {
    // SQLite's own split between page and overflow chain must be reproduced exactly, or the
    // chain's page number is read from the wrong place. With 4096 usable bytes the limits are 4061
    // and 489. A payload of 5000 keeps 489 + 4511 % 4092 = 908 bytes here, and the other 4092 fill
    // one overflow page. One of 4500 would come to 4500, above 4061, so it keeps 489.
    const Offset maxLocal = layout.usable - 35;
    const Offset minLocal = (layout.usable - 12) * 32 / 255 - 23;
    if (length <= maxLocal) {
        if (at + length > pageEnd) {
            return std::nullopt;
        }
        return std::string(file.slice(at, length));
    }
    Offset local = minLocal + (length - minLocal) % (layout.usable - 4);
    if (local > maxLocal) {
        local = minLocal;
    }
    if (at + local + 4 > pageEnd) {
        return std::nullopt;
    }
    std::string payload(file.slice(at, local));
    std::uint64_t next = file.bigEndian(at + local, 4).value_or(0);
    for (int pages = 0; payload.size() < length; ++pages) {
        // Pages are numbered from 1. For 0, the end of a chain, this wraps around, but the test
        // below rejects it before the position is used.
        const Offset start = (next - 1) * layout.pageSize;
        if (next == 0 || pages >= kMaxOverflowPages || start + layout.pageSize > file.size()) {
            return std::nullopt;
        }
        // Each overflow page starts with the four-byte number of the next one, leaving usable - 4
        // bytes for data; the last page gives only what is still owed.
        const Offset take = std::min<Offset>(layout.usable - 4, length - payload.size());
        payload += file.slice(start + 4, take);
        next = file.bigEndian(start, 4).value_or(0);
    }
    return payload;
}

// A record of two columns, a text and an integer or a text.
std::optional<std::pair<std::string, StoredValue>> rowOf(const std::string& record) {
    const Bytes bytes(record);
    Offset at = 0;
    const std::optional<std::uint64_t> headerSize = bytes.varint(at, record.size());
    if (!headerSize || *headerSize > record.size()) {
        return std::nullopt;
    }
    std::uint64_t types[2] = {};
    for (std::uint64_t& type : types) {
        const std::optional<std::uint64_t> read = bytes.varint(at, *headerSize);
        if (!read) {
            return std::nullopt;
        }
        type = *read;
    }
    // The header must end right after two types, which turns away records with more columns. Odd
    // types from 13 up are texts of (type - 13) / 2 bytes, so 23 is a text of 5; a key of another
    // type is refused.
    if (at != *headerSize || types[0] < 13 || types[0] % 2 == 0) {
        return std::nullopt;
    }
    Offset body = at;
    const Offset keyLength = (types[0] - 13) / 2;
    std::string key(bytes.slice(body, keyLength));
    body += keyLength;
    // Indexed by column type: types 5 and 6 jump to 6 and 8 bytes.
    static constexpr Offset kIntegerBytes[] = {0, 1, 2, 3, 4, 6, 8};
    StoredValue value;
    if (types[1] >= 1 && types[1] <= 6) {
        const Offset length = kIntegerBytes[types[1]];
        const std::optional<std::uint64_t> raw = bytes.bigEndian(body, length);
        if (!raw) {
            return std::nullopt;
        }
        // Sign-extended from its length.
        const unsigned shift = static_cast<unsigned>(64 - 8 * length);
        // A single byte FF is shifted left by 56 and back as a signed number, giving -1 rather
        // than 255.
        value = static_cast<std::int64_t>(*raw << shift) >> shift;
        body += length;
    } else if (types[1] == 8 || types[1] == 9) {
        // These two types are the constants 0 and 1 and take no bytes in the body.
        value = std::int64_t{types[1] == 9 ? 1 : 0};
    } else if (types[1] >= 13 && types[1] % 2 == 1) {
        const Offset length = (types[1] - 13) / 2;
        value = std::string(bytes.slice(body, length));
        body += length;
    } else {
        // NULL, floating-point and blob values lose the whole row, as StoredValue is only filled
        // with integers and texts here.
        return std::nullopt;
    }
    // A slice out of range came back empty: a cut key shows in its size, a cut value in body
    // passing the record's end.
    if (key.size() != keyLength || body != record.size()) {
        return std::nullopt;
    }
    return std::make_pair(std::move(key), std::move(value));
}

} // namespace

StoredValues::Map PageScan::read(const std::filesystem::path& path) {
    StoredValues::Map rows;
    std::error_code error;
    // A file over the limit, or one whose size cannot be read, yields no rows, before its content
    // is loaded into memory.
    if (std::filesystem::file_size(path, error) > kMaxFileBytes || error) {
        return rows;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const Bytes file(content);
    const Layout layout = layoutOf(file);
    for (Offset start = 0; start + layout.pageSize <= file.size(); start += layout.pageSize) {
        // The first page holds the 100-byte file header before its own. Cell offsets still count
        // from the page's start, hence start + offset below.
        const Offset header = start + (start == 0 ? kFileHeaderBytes : 0);
        const Offset pageEnd = start + layout.usable;
        if (file.bigEndian(header, 1) != kTableLeaf) {
            continue;
        }
        const std::uint64_t cells = file.bigEndian(header + 3, 2).value_or(0);
        for (std::uint64_t i = 0; i < cells; ++i) {
            const Offset pointerAt = header + kLeafHeaderBytes + 2 * i;
            const std::uint64_t offset = file.bigEndian(pointerAt, 2).value_or(0);
            // A bad pointer ends this page, since the pointer array itself is then doubtful; a bad
            // cell further down costs only that cell.
            if (pointerAt + 2 > pageEnd || offset < kLeafHeaderBytes || start + offset >= pageEnd) {
                break;
            }
            Offset at = start + offset;
            const std::optional<std::uint64_t> length = file.varint(at, pageEnd);
            // The rowid is not kept, but it must be read to move at to the payload.
            const std::optional<std::uint64_t> rowid = file.varint(at, pageEnd);
            if (!length || !rowid || *length > kMaxFileBytes) {
                continue;
            }
            const std::optional<std::string> payload =
                payloadOf(file, layout, at, pageEnd, *length);
            if (!payload) {
                continue;
            }
            if (auto row = rowOf(*payload)) {
                rows.emplace(std::move(row->first), std::move(row->second));
            }
        }
    }
    return rows;
}

} // namespace engine::sqlite
