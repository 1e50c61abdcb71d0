/*
 * Network calls run on one thread here, while the frame thread leaves work for it and gets results
 * back through the main-thread queue. A waiting run is held twice: outbox_, the stored copy, is
 * touched on the frame thread alone, and jobs_ is what the network thread sends from. mutex_
 * guards jobs_, the two request slots and the closing flags, and is released around each HTTP call
 * so that a slow server does not block submit or the fetch methods.
 */
#include "services/kit/OnlineLeaderboard.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "gameplay/run/DailyTrack.h"
#include "services/protocol/LeaderboardProtocol.h"

#include <algorithm>

namespace kit {

OnlineLeaderboard::OnlineLeaderboard(Settings settings, std::unique_ptr<HttpClient> http)
    : settings_(std::move(settings)), http_(std::move(http)),
      retry_(settings_.firstRetry, settings_.maxRetry),
      self_(std::make_shared<OnlineLeaderboard*>(this)) {
    // Filled without the lock, which works only because the thread starts last, when everything it
    // uses is ready.
    jobs_.assign(outbox_.entries().begin(), outbox_.entries().end());
    if (!jobs_.empty()) {
        engine::Log::info("kit", std::to_string(jobs_.size()) +
                                     " runs wait in save.db for the online leaderboard");
    }
    thread_ = std::thread([this] { run(); });
}

// Waiting on finished_ releases the mutex, so the thread can use the time up to closeBy_ for last
// sends. After that, cancel() comes before join(), because a request still blocking would hold up
// the exit. Both need the mutex free, as the thread takes it again after each request.
OnlineLeaderboard::~OnlineLeaderboard() {
    std::unique_lock lock(mutex_);
    closing_ = true;
    closeBy_ = Clock::now() + settings_.exitPatience;
    boardRequest_.reset();
    replayRequest_.reset();
    wake_.notify_all();
    finished_.wait_until(lock, closeBy_, [this] { return done_; });
    lock.unlock();
    http_->cancel();
    thread_.join();
}

void OnlineLeaderboard::submit(const std::string& playerId, const std::string& replay) {
    std::lock_guard lock(mutex_);
    // Changes jobs_ as well as the outbox, hence the lock. When the outbox is full, the oldest run
    // leaves both, even if it is being sent right now.
    if (!outbox_.queue(protocol::runRequest(playerId, settings_.playerName, replay), jobs_)) {
        return;
    }
    wake_.notify_all();
}

void OnlineLeaderboard::fetchBoard(const std::string& playerId, BoardReady ready) {
    std::lock_guard lock(mutex_);
    // There is one slot, shared with fetchDayBoard: a request the thread has not yet picked up is
    // replaced, and its callback is not called.
    boardRequest_ = BoardRequest{playerId, std::move(ready), std::nullopt};
    wake_.notify_all();
}

void OnlineLeaderboard::fetchDayBoard(std::int32_t day, const std::string& playerId,
                                      BoardReady ready) {
    std::lock_guard lock(mutex_);
    boardRequest_ = BoardRequest{playerId, std::move(ready), day};
    wake_.notify_all();
}

void OnlineLeaderboard::fetchReplay(const std::string& runId, ReplayReady ready) {
    std::lock_guard lock(mutex_);
    replayRequest_ = ReplayRequest{runId, std::move(ready)};
    wake_.notify_all();
}

void OnlineLeaderboard::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (closing_) {
            // One last try for what is not in back-off, while the game ends.
            if (jobs_.empty() || retry_.inBackOff() || Clock::now() >= closeBy_) {
                break;
            }
            send(lock);
        } else if (boardRequest_) {
            fetch(lock);
        } else if (replayRequest_) {
            fetchReplay(lock);
        } else if (!jobs_.empty() && Clock::now() >= nextAttempt_) {
            send(lock);
        } else if (jobs_.empty()) {
            // A spurious wake-up does no harm, since the loop checks every condition again under
            // the lock.
            wake_.wait(lock);
        } else {
            wake_.wait_until(lock, nextAttempt_);
        }
    }
    done_ = true;
    finished_.notify_all();
}

void OnlineLeaderboard::send(std::unique_lock<std::mutex>& lock) {
    // A copy, because submit may push this entry out of jobs_ while the lock is released. For the
    // same reason the entry is later erased by serial and not by popping the front, which could by
    // then be another run.
    const SubmissionOutbox::Entry job = jobs_.front();
    lock.unlock();
    const HttpResponse response = http_->postJson(settings_.server + protocol::kRunsPath, job.body);
    lock.lock();
    const SubmissionRetry::Outcome outcome = retry_.onAnswer(response, jobs_.size());
    if (!outcome.done) {
        nextAttempt_ = Clock::now() + outcome.wait;
        return;
    }
    std::erase_if(jobs_, [&job](const SubmissionOutbox::Entry& waiting) {
        return waiting.serial == job.serial;
    });
    toFrameThread([this, serial = job.serial] { outbox_.remove(serial); });
}

void OnlineLeaderboard::fetch(std::unique_lock<std::mutex>& lock) {
    BoardRequest request = std::move(*boardRequest_);
    // Emptied before unlocking, so that a request made during the download stays in the slot for
    // the next round.
    boardRequest_.reset();
    lock.unlock();
    const std::string date = request.day ? daily::dateText(*request.day) : std::string();
    const HttpResponse top = http_->get(
        settings_.server + (request.day ? protocol::dailyTopQuery(date) : protocol::topQuery()));
    HttpResponse me;
    if (top.status == 200) {
        me = http_->postJson(settings_.server + (request.day ? protocol::dailyMePath(date)
                                                             : std::string(protocol::kMePath)),
                             protocol::meRequest(request.playerId));
    }
    std::optional<protocol::Board> board =
        protocol::boardIn(top.status, top.body, me.status, me.body);
    lock.lock();
    if (board && retry_.onBoardAnswered()) {
        // The server answers again: what waits goes out now.
        nextAttempt_ = Clock::now();
    }
    toFrameThread([ready = std::move(request.ready), board = std::move(board)] { ready(board); });
}

void OnlineLeaderboard::fetchReplay(std::unique_lock<std::mutex>& lock) {
    ReplayRequest request = std::move(*replayRequest_);
    replayRequest_.reset();
    lock.unlock();
    std::optional<std::string> replay;
    // An id of the wrong form is never sent; the callback then gets nothing, as it does for a
    // failed or empty answer.
    if (protocol::isRunId(request.runId)) {
        HttpResponse answer = http_->get(settings_.server + protocol::replayPath(request.runId));
        if (answer.status == 200 && !answer.body.empty()) {
            replay = std::move(answer.body);
        }
    }
    lock.lock();
    toFrameThread(
        [ready = std::move(request.ready), replay = std::move(replay)] { ready(replay); });
}

void OnlineLeaderboard::toFrameThread(std::function<void()> work) {
    // Callers hold mutex_, which makes reading closing_ safe.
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

} // namespace kit
