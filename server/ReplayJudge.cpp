#include "server/ReplayJudge.h"

#include "engine/render/AssetPaths.h"
#include "services/protocol/LeaderboardProtocol.h"

ReplayJudge::ReplayJudge(std::string assetFolder, double maxRunSeconds)
    : maxRunSeconds_(maxRunSeconds) {
    engine::AssetPaths::setRoot(std::move(assetFolder));
    thread_ = std::thread([this] { work(); });
}

ReplayJudge::~ReplayJudge() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::optional<std::future<ReplayResult>> ReplayJudge::judge(std::string replayBytes) {
    std::packaged_task<ReplayResult()> job(
        [this, bytes = std::move(replayBytes)] { return verdictOn(bytes, maxRunSeconds_); });
    std::future<ReplayResult> verdict = job.get_future();
    {
        std::lock_guard lock(mutex_);
        if (jobs_.size() >= kMaxWaiting) {
            return std::nullopt;
        }
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return verdict;
}

ReplayResult ReplayJudge::verdictOn(const std::string& replayBytes, double maxRunSeconds) {
    const Replay::Decoded decoded = Replay::decode(replayBytes);
    if (!decoded.replay) {
        ReplayResult refused;
        refused.refusalCode = protocol::code::kBadReplay;
        refused.refusal = decoded.error;
        return refused;
    }
    return ReplayPlayer::play(*decoded.replay, maxRunSeconds);
}

void ReplayJudge::work() {
    while (true) {
        std::packaged_task<ReplayResult()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}
