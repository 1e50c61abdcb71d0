#include "services/kit/OnlineLeaderboard.h"

#include "engine/base/Base64.h"
#include "engine/base/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kit {

namespace {

using nlohmann::json;

json parsed(const HttpResponse& response) {
    return json::parse(response.body, nullptr, false);
}

std::optional<OnlineEntry> entryIn(const json& entry) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    const auto rank = entry.find("rank");
    const auto name = entry.find("name");
    const auto score = entry.find("score");
    if (rank == entry.end() || !rank->is_number_integer() || name == entry.end() ||
        !name->is_string() || score == entry.end() || !score->is_number_integer()) {
        return std::nullopt;
    }
    OnlineEntry out;
    out.rank = rank->get<std::int64_t>();
    out.name = name->get<std::string>();
    out.score = score->get<int>();
    const auto you = entry.find("you");
    out.you = you != entry.end() && you->is_boolean() && you->get<bool>();
    return out;
}

// The server's own refusal: {"error": {"code": ..., "message": ...}}; empty when it is not one.
std::string refusalIn(const HttpResponse& response) {
    const json body = parsed(response);
    if (!body.is_object() || !body.contains("error") || !body["error"].is_object()) {
        return {};
    }
    const json& error = body["error"];
    const std::string code = error.value("code", "");
    const std::string message = error.value("message", "");
    return code.empty() ? std::string() : code + ": " + message;
}

// "Player-" and four hex digits of a hash of the id: a name that tells players apart on the
// board and gives away too little of the id to matter.
std::string nameFor(const std::string& playerId) {
    std::uint32_t hash = 2166136261u;
    for (const char c : playerId) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string name = "Player-";
    for (int shift = 12; shift >= 0; shift -= 4) {
        name.push_back(kDigits[(hash >> shift) & 15u]);
    }
    return name;
}

std::string reasonOf(const HttpResponse& response) {
    return response.answered() ? "status " + std::to_string(response.status) : response.failure;
}

} // namespace

OnlineLeaderboard::OnlineLeaderboard(Settings settings, std::unique_ptr<HttpClient> http)
    : settings_(std::move(settings)), http_(std::move(http)),
      self_(std::make_shared<OnlineLeaderboard*>(this)) {
    for (const SubmissionOutbox::Entry& entry : outbox_.entries()) {
        jobs_.push_back({entry.serial, entry.body});
    }
    if (!jobs_.empty()) {
        engine::Log::info("kit", std::to_string(jobs_.size()) +
                                     " runs wait in save.db for the online leaderboard");
    }
    thread_ = std::thread([this] { run(); });
}

OnlineLeaderboard::~OnlineLeaderboard() {
    std::unique_lock lock(mutex_);
    closing_ = true;
    closeBy_ = Clock::now() + settings_.exitPatience;
    boardRequest_.reset();
    wake_.notify_all();
    finished_.wait_until(lock, closeBy_, [this] { return done_; });
    lock.unlock();
    http_->cancel();
    thread_.join();
}

void OnlineLeaderboard::submit(const std::string& playerId, const std::string& replay) {
    engine::JsonWriter body;
    body.beginObject();
    body.field("player", playerId);
    body.field("name", settings_.playerName.empty() ? nameFor(playerId) : settings_.playerName);
    body.field("replay", engine::Base64::encode(replay));
    body.endObject();
    std::vector<std::uint64_t> pushedOut;
    const SubmissionOutbox::Entry entry = outbox_.add(body.str(), pushedOut);
    if (entry.serial == 0) {
        engine::Log::info("kit", "a run too long for the online leaderboard is not sent");
        return;
    }
    std::lock_guard lock(mutex_);
    std::erase_if(jobs_, [&pushedOut](const Job& job) {
        return std::find(pushedOut.begin(), pushedOut.end(), job.serial) != pushedOut.end();
    });
    jobs_.push_back({entry.serial, entry.body});
    wake_.notify_all();
}

void OnlineLeaderboard::fetchBoard(const std::string& playerId, BoardReady ready) {
    std::lock_guard lock(mutex_);
    boardRequest_ = BoardRequest{playerId, std::move(ready)};
    wake_.notify_all();
}

void OnlineLeaderboard::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (closing_) {
            // One last try for what is not in back-off, while the game ends.
            if (jobs_.empty() || failures_ > 0 || Clock::now() >= closeBy_) {
                break;
            }
            send(lock);
        } else if (boardRequest_) {
            fetch(lock);
        } else if (!jobs_.empty() && Clock::now() >= nextAttempt_) {
            send(lock);
        } else if (jobs_.empty()) {
            wake_.wait(lock);
        } else {
            wake_.wait_until(lock, nextAttempt_);
        }
    }
    done_ = true;
    finished_.notify_all();
}

void OnlineLeaderboard::send(std::unique_lock<std::mutex>& lock) {
    const Job job = jobs_.front();
    lock.unlock();
    const HttpResponse response = http_->postJson(settings_.server + "/v1/runs", job.body);
    const Verdict verdict = judge(response);
    lock.lock();
    if (verdict == Verdict::TryAgain) {
        retryLater(response);
        return;
    }
    failures_ = 0;
    std::erase_if(jobs_, [&job](const Job& waiting) { return waiting.serial == job.serial; });
    if (verdict == Verdict::Taken) {
        const json answer = parsed(response);
        const bool scored =
            answer.is_object() && answer.contains("score") && answer["score"].is_number_integer();
        engine::Log::info("kit", "the online leaderboard took a run" +
                                     (scored ? ": score " + answer["score"].dump() : ""));
    } else {
        engine::Log::info("kit", "the online leaderboard refused a run (" + refusalIn(response) +
                                     "); it is dropped");
    }
    toFrameThread([this, serial = job.serial] { outbox_.remove(serial); });
}

OnlineLeaderboard::Verdict OnlineLeaderboard::judge(const HttpResponse& response) const {
    const int status = response.status;
    if (status >= 200 && status < 300) {
        return Verdict::Taken;
    }
    // Only the leaderboard's own refusal is final: a proxy's or a stranger's page is not the
    // server's word on the run.
    if (status >= 400 && status < 500 && status != 408 && status != 429 &&
        !refusalIn(response).empty()) {
        return Verdict::Refused;
    }
    return Verdict::TryAgain;
}

void OnlineLeaderboard::retryLater(const HttpResponse& response) {
    ++failures_;
    const int doublings = std::min(failures_ - 1, 30);
    const double firstMs = static_cast<double>(settings_.firstRetry.count());
    const double maxMs = static_cast<double>(settings_.maxRetry.count());
    double delayMs = std::min(firstMs * static_cast<double>(1ull << doublings), maxMs);
    delayMs = std::max(delayMs, std::min(response.retryAfterSeconds * 1000.0, maxMs));
    nextAttempt_ = Clock::now() + std::chrono::milliseconds(static_cast<std::int64_t>(delayMs));
    if (failures_ == 1) {
        engine::Log::info("kit", "the online leaderboard did not take a run (" +
                                     reasonOf(response) + "); " + std::to_string(jobs_.size()) +
                                     " wait in save.db and are tried again later");
    }
}

void OnlineLeaderboard::fetch(std::unique_lock<std::mutex>& lock) {
    BoardRequest request = std::move(*boardRequest_);
    boardRequest_.reset();
    lock.unlock();
    const HttpResponse top =
        http_->get(settings_.server + "/v1/top?n=" + std::to_string(kTopCount));
    HttpResponse me;
    if (top.status == 200) {
        engine::JsonWriter body;
        body.beginObject();
        body.field("player", request.playerId);
        body.field("radius", 0);
        body.endObject();
        me = http_->postJson(settings_.server + "/v1/me", body.str());
    }
    std::optional<OnlineBoard> board = parseBoard(top, me);
    lock.lock();
    if (board && failures_ > 0) {
        // The server answers again: what waits goes out now.
        failures_ = 0;
        nextAttempt_ = Clock::now();
    }
    toFrameThread([ready = std::move(request.ready), board = std::move(board)] { ready(board); });
}

void OnlineLeaderboard::toFrameThread(std::function<void()> work) {
    if (closing_) {
        return;
    }
    engine::MainThreadQueue::getInstance().post(
        [alive = std::weak_ptr<OnlineLeaderboard*>(self_), work = std::move(work)] {
            if (!alive.expired()) {
                work();
            }
        });
}

std::optional<OnlineBoard> OnlineLeaderboard::parseBoard(const HttpResponse& top,
                                                         const HttpResponse& me) {
    if (top.status != 200) {
        return std::nullopt;
    }
    const json topBody = parsed(top);
    if (!topBody.is_object() || !topBody.contains("entries") || !topBody["entries"].is_array()) {
        return std::nullopt;
    }
    OnlineBoard board;
    for (const json& entry : topBody["entries"]) {
        if (board.top.size() >= static_cast<std::size_t>(kTopCount)) {
            break;
        }
        if (std::optional<OnlineEntry> parsedEntry = entryIn(entry)) {
            board.top.push_back(std::move(*parsedEntry));
        }
    }
    if (me.status == 200) {
        const json meBody = parsed(me);
        if (meBody.is_object()) {
            if (meBody.contains("best")) {
                board.own = entryIn(meBody["best"]);
            }
            if (meBody.contains("players") && meBody["players"].is_number_integer()) {
                board.players = meBody["players"].get<std::int64_t>();
            }
        }
    }
    if (board.own) {
        board.own->you = true;
        for (OnlineEntry& entry : board.top) {
            entry.you = entry.rank == board.own->rank && entry.name == board.own->name &&
                        entry.score == board.own->score;
        }
    }
    return board;
}

} // namespace kit
