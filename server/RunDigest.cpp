/*
 * Hashes the generator's state and the presses in a fixed byte layout. Ids are cut from that hash,
 * so a change to the layout changes every run's id.
 */
#include "server/RunDigest.h"

#include "server/Sha256.h"
#include "services/protocol/LeaderboardProtocol.h"

namespace {

// Shifting out the lowest byte first gives the same bytes whatever the machine's own byte order:
// 0x0102 at width 2 becomes 02 01.
void appendLittleEndian(std::string& bytes, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

std::string RunDigest::idOf(const std::string& digest) {
    return digest.substr(0, protocol::kRunIdLength);
}

std::string RunDigest::idOfReplay(const std::string& replayBytes) {
    const Replay::Decoded decoded = Replay::decode(replayBytes);
    return decoded.replay ? idOf(of(*decoded.replay)) : std::string();
}

std::string RunDigest::of(const Replay& replay) {
    std::string bytes;
    bytes.reserve(8 + replay.presses.size() * 9);
    appendLittleEndian(bytes, replay.generatorState, 8);
    for (const ReplayPress& press : replay.presses) {
        appendLittleEndian(bytes, press.tick, 8);
        bytes.push_back(static_cast<char>(press.color));
    }
    return Sha256::hexOf(bytes);
}
