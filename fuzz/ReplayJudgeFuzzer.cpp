// Fuzz target: the server's judging path on forged runs. The first byte chooses what the rest is:
// 0, a POST /v1/runs body, read as the server reads it; 1, a replay's bytes without their check
// value, which is added, so mutations get past the checksum to the fields and the presses; 2, a
// replay's bytes as they are. Whatever is accepted must hold up:
// - the score is the one the game's rules give: the same bytes played again give the same score,
//   level, end and platforms;
// - the run the re-played game recorded, judged in turn, scores the same;
// - it lasted no longer than the limit, with no more presses than the rule allows.
// No input may crash the path or keep it busy longer than the limit's worth of play (libFuzzer's
// -timeout catches a hang).
#include "FuzzCheck.h"
#include "engine/base/Log.h"
#include "server/ReplayJudge.h"
#include "server/RunSubmission.h"
#include "services/protocol/DisplayName.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <zlib.h>

namespace {

constexpr double kLimitSeconds = 120.0;

std::string withCheckValue(std::string bytes) {
    const auto crc = static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((crc >> shift) & 0xFF));
    }
    return bytes;
}

void checkAccepted(const std::string& replay, const ReplayResult& verdict) {
    const ReplayResult again = ReplayJudge::verdictOn(replay, kLimitSeconds);
    fuzzCheck(again.accepted, "an accepted replay is accepted again");
    fuzzCheck(again.score == verdict.score && again.level == verdict.level &&
                  again.end == verdict.end && again.platforms == verdict.platforms,
              "an accepted replay scores the same every time it is played");
    const ReplayResult recorded = ReplayJudge::verdictOn(verdict.recorded.encode(), kLimitSeconds);
    fuzzCheck(recorded.accepted && recorded.score == verdict.score,
              "the run the re-play recorded scores what was accepted");
    fuzzCheck(verdict.seconds <= kLimitSeconds + ReplayPlayer::kEndSlack,
              "no accepted run is longer than the limit");
    const Replay::Decoded decoded = Replay::decode(replay);
    fuzzCheck(decoded.replay.has_value(), "an accepted replay decodes");
    fuzzCheck(static_cast<double>(decoded.replay->presses.size()) <=
                  ReplayPlayer::kMaxPressesPerSecond * decoded.replay->lengthSeconds() +
                      ReplayPlayer::kPressAllowance,
              "no accepted run has more presses than fingers make");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setErrorsToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string replay;
    switch (data[0] % 3) {
    case 0: {
        std::variant<RunSubmission, ApiError> parsed = RunSubmission::parse(rest);
        if (const ApiError* refusal = std::get_if<ApiError>(&parsed)) {
            fuzzCheck(!refusal->code.empty() && refusal->status >= 400 && refusal->status < 500,
                      "a bad body is refused with a code and a 4xx status");
            return 0;
        }
        const RunSubmission& run = std::get<RunSubmission>(parsed);
        fuzzCheck(run.playerHash.size() == 64, "only a hash of the player id is kept");
        fuzzCheck(DisplayName::refusal(run.name).empty(), "only a name the board may show passes");
        replay = run.replay;
        break;
    }
    case 1:
        replay = withCheckValue(std::move(rest));
        break;
    default:
        replay = std::move(rest);
        break;
    }
    const ReplayResult verdict = ReplayJudge::verdictOn(replay, kLimitSeconds);
    if (verdict.accepted) {
        checkAccepted(replay, verdict);
    } else {
        fuzzCheck(!verdict.refusalCode.empty(), "every refusal has a code");
    }
    return 0;
}
