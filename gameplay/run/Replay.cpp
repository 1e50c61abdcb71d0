/*
 * Packs a replay into a compact byte string and reads it back. encode appends the fields in a
 * fixed order and closes with a checksum; decode checks size, magic and checksum, then takes the
 * same fields in the same order through a Reader. After a failure the Reader yields zeros and
 * empty text, so decode can run on through the fields and report the first error at the end. The
 * two functions must change together, or stored replays stop reading.
 */
#include "gameplay/run/Replay.h"

#include "gameplay/run/DailyTrack.h"

#include <cmath>
#include <cstring>
#include <zlib.h>

namespace {

constexpr char kMagic[4] = {'Z', 'R', 'P', 'L'};

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
void putVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// Shifting puts the low byte first on any machine; bits above the given byte count are dropped.
void putFixed(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

std::uint32_t crcOf(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Reads the fields in order; the first failure sticks and names itself.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    bool atEnd() const { return at_ == bytes_.size(); }

    void fail(std::string why) {
        if (error_.empty()) {
            error_ = std::move(why);
        }
    }

    std::uint64_t fixed(int bytes, const char* field) {
        // at_ never passes the size, so the subtraction cannot wrap. Adding a length read from the
        // bytes to at_ instead could overflow.
        if (failed() || bytes_.size() - at_ < static_cast<std::size_t>(bytes)) {
            fail(std::string("the replay ends inside its ") + field);
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            value |= std::uint64_t{static_cast<unsigned char>(bytes_[at_++])} << (8 * i);
        }
        return value;
    }

    std::uint64_t varint(const char* field) {
        std::uint64_t value = 0;
        for (int shift = 0; !failed(); shift += 7) {
            if (at_ == bytes_.size()) {
                fail(std::string("the replay ends inside its ") + field);
                break;
            }
            const auto byte = static_cast<unsigned char>(bytes_[at_++]);
            // The tenth byte has room for one bit only. Refusing anything above 1 also refuses a
            // continuation bit there, so the shift never goes past 63.
            if (shift == 63 && byte > 1) {
                fail(std::string("the replay's ") + field + " does not fit 64 bits");
                break;
            }
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        return 0;
    }

    std::string_view text(std::size_t length, const char* field) {
        if (failed() || bytes_.size() - at_ < length) {
            fail(std::string("the replay ends inside its ") + field);
            return {};
        }
        const std::string_view value = bytes_.substr(at_, length);
        at_ += length;
        return value;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    std::string error_;
};

} // namespace

std::string Replay::encode() const {
    std::string out(kMagic, sizeof kMagic);
    // A run of the usual track keeps the first format, byte for byte.
    out.push_back(static_cast<char>(day ? kDailyFormat : kFormat));
    putVarint(out, version.size());
    out += version;
    putFixed(out, generatorState, 6);
    if (day) {
        putVarint(out, static_cast<std::uint32_t>(*day));
    }
    putVarint(out, static_cast<std::uint32_t>(bestScoreAtStart));
    // memcpy, not std::bit_cast: the browser build's libc++ has no bit_cast.
    std::uint64_t startBits = 0;
    // The exact bits are kept, since a rounded start time would shift the later event times
    // reckoned from it.
    std::memcpy(&startBits, &startTime, sizeof startBits);
    putFixed(out, startBits, 8);
    putVarint(out, lengthTicks);
    putVarint(out, presses.size());
    std::uint64_t previous = 0;
    for (const ReplayPress& press : presses) {
        // Presses must be in time order, or the unsigned difference wraps. A press of color 3
        // coming 250,000 ticks after the last is 250,000 * 4 + 2 = 1,000,002, three bytes instead
        // of a full tick count.
        putVarint(out, (press.tick - previous) << 2 | static_cast<std::uint64_t>(press.color - 1));
        previous = press.tick;
    }
    putFixed(out, crcOf(out), 4);
    return out;
}

Replay::Decoded Replay::decode(std::string_view bytes) {
    Decoded result;
    if (bytes.size() > kMaxBytes) {
        result.error = "the replay is larger than any run can make";
        return result;
    }
    // Four bytes of magic, one of format and four of check value are the least possible, which
    // also keeps the subtraction below from wrapping.
    if (bytes.size() < sizeof kMagic + 5 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        result.error = "this is not a replay";
        return result;
    }
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    Reader crcReader(bytes.substr(body.size()));
    // A match shows only that the bytes arrived whole, so the fields are still range-checked one
    // by one.
    if (crcReader.fixed(4, "check value") != crcOf(body)) {
        result.error = "the replay is damaged (its check value does not match)";
        return result;
    }

    Reader in(body.substr(sizeof kMagic));
    Replay replay;
    const std::uint64_t format = in.fixed(1, "format");
    if (format != kFormat && format != kDailyFormat) {
        result.error = "the replay is of a format this game does not read";
        return result;
    }
    const std::uint64_t versionLength = in.varint("version");
    if (versionLength > kMaxVersionLength) {
        in.fail("the replay's version is too long");
    }
    replay.version = std::string(in.text(static_cast<std::size_t>(versionLength), "version"));
    replay.generatorState = in.fixed(6, "generator state");
    if (format == kDailyFormat) {
        const std::uint64_t day = in.varint("day");
        // After an earlier failure day is 0 and fails here too, but fail keeps the first message.
        if (day < static_cast<std::uint64_t>(daily::kFirstDay) ||
            day > static_cast<std::uint64_t>(daily::kLastDay)) {
            in.fail("the replay's day is out of range");
        }
        replay.day = static_cast<std::int32_t>(day);
    }
    const std::uint64_t best = in.varint("best score");
    if (best > static_cast<std::uint64_t>(INT32_MAX)) {
        in.fail("the replay's best score is out of range");
    }
    replay.bestScoreAtStart = static_cast<std::int32_t>(best);
    const std::uint64_t startBits = in.fixed(8, "start time");
    std::memcpy(&replay.startTime, &startBits, sizeof replay.startTime);
    // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
    if (!(replay.startTime >= 0.0 && replay.startTime <= kMaxStartTime)) {
        in.fail("the replay's start time is out of range");
    }
    replay.lengthTicks = in.varint("length");
    if (replay.lengthTicks > kMaxLengthTicks) {
        in.fail("the replay is longer than any run may be");
    }
    const std::uint64_t count = in.varint("press count");
    if (count > kMaxPresses) {
        in.fail("the replay has more presses than any run may have");
    }
    std::uint64_t tick = 0;
    for (std::uint64_t i = 0; i < count && !in.failed(); ++i) {
        const std::uint64_t word = in.varint("presses");
        const std::uint64_t delta = word >> 2;
        // Compared with what is left of the run, because tick + delta could wrap. With a length of
        // 100 and tick at 90, a delta of 10 passes and 11 is refused; a delta of 0 puts two
        // presses on one tick.
        if (delta > replay.lengthTicks - tick) {
            in.fail("a press of the replay comes after the run's end");
            break;
        }
        tick += delta;
        replay.presses.push_back({tick, static_cast<int>(word & 3) + 1});
    }
    if (!in.failed() && !in.atEnd()) {
        in.fail("the replay has bytes after its last press");
    }
    // A partly filled replay is dropped here, so a caller gets either a whole replay or an error.
    if (in.failed()) {
        result.error = in.error();
        return result;
    }
    result.replay = std::move(replay);
    return result;
}
