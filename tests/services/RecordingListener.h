// RecordingListener: receives every service event, writes each down as one line with the thread
// it came on. Thread-safe, as kits deliver on their own threads.
#pragma once

#include "services/kit/AdColonyListener.h"
#include "services/kit/ChartboostListener.h"
#include "services/kit/PlayGamesListener.h"
#include "services/kit/VungleListener.h"

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// One object can stand as listener for all four kits at once. Each override turns its arguments
// into a single line and passes it to note, so the locking lives there and in the readers, and an
// override needs none of its own.
class RecordingListener final : public kit::AdColonyListener,
                                public kit::ChartboostListener,
                                public kit::VungleListener,
                                public kit::PlayGamesListener {
public:
    // Returns a copy made under the lock, so a test can compare or walk through it while kits go
    // on delivering.
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Drops the lines but keeps threads_, so cameFrom still answers for events noted before the
    // call.
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }
    // True once at least one event was noted on that thread; it does not tell which one.
    bool cameFrom(std::thread::id thread) const {
        std::lock_guard lock(mutex_);
        return threads_.contains(thread);
    }

    // A bool goes through std::to_string as an int, so zone "z" becoming available gives "adcolony
    // change z 1" and losing it gives "adcolony change z 0".
    void onAdColonyChange(const kit::AdColonyAdInfo& info, bool available) override {
        note("adcolony change " + info.zoneId + " " + std::to_string(available));
    }
    void onAdColonyReward(const kit::AdColonyAdInfo& info, const std::string& currency, int amount,
                          bool success) override {
        note("adcolony reward " + info.zoneId + " " + currency + " " + std::to_string(amount) +
             " " + std::to_string(success));
    }
    void onAdColonyStarted(const kit::AdColonyAdInfo& info) override {
        note("adcolony started " + info.zoneId);
    }
    void onAdColonyFinished(const kit::AdColonyAdInfo& info) override {
        note("adcolony finished " + info.zoneId);
    }

    void onChartboostCached(const std::string& location) override {
        note("chartboost cached " + location);
    }
    // The question is noted before it is answered, so a refused display leaves its line too.
    bool onChartboostShouldDisplay(const std::string& location) override {
        note("chartboost should-display " + location);
        return allowChartboost;
    }
    void onChartboostDisplay(const std::string& location) override {
        note("chartboost display " + location);
    }
    void onChartboostDismiss(const std::string& location) override {
        note("chartboost dismiss " + location);
    }
    void onChartboostClose(const std::string& location) override {
        note("chartboost close " + location);
    }
    void onChartboostClick(const std::string& location) override {
        note("chartboost click " + location);
    }
    void onChartboostReward(const std::string& location, int reward) override {
        note("chartboost reward " + location + " " + std::to_string(reward));
    }
    void onChartboostFailedToLoad(const std::string& location, int error) override {
        note("chartboost failed " + location + " " + std::to_string(error));
    }
    void onChartboostFailToRecordClick(const std::string& location, int error) override {
        note("chartboost click-failed " + location + " " + std::to_string(error));
    }
    void onChartboostConfirmation() override { note("chartboost confirmation"); }
    void onChartboostCompleteStore() override { note("chartboost store"); }

    void onVungleCacheAvailable() override { note("vungle cached"); }
    void onVungleStarted() override { note("vungle started"); }
    void onVungleFinished() override { note("vungle finished"); }
    void onVungleAdViewed(bool complete) override {
        note("vungle viewed " + std::to_string(complete));
    }
    void onVungleAdReward(const std::string& name) override { note("vungle reward " + name); }

    void onConnectionStatusChanged(int status) override {
        note("playgames status " + std::to_string(status));
    }
    // The two unnamed flags are left out of the line: board "b" with 37 and allTime set gives
    // "playgames score b 37 1", whatever they hold.
    void onScoreSubmitted(const std::string& board, int score, bool allTime, bool, bool) override {
        note("playgames score " + board + " " + std::to_string(score) + " " +
             std::to_string(allTime));
    }
    void onIncrementalAchievementUnlocked(const std::string& name) override {
        note("playgames incremental " + name);
    }
    void onIncrementalAchievementStep(const std::string& name, int step) override {
        note("playgames step " + name + " " + std::to_string(step));
    }
    void onAchievementUnlocked(const std::string& name, bool newly) override {
        note("playgames unlocked " + name + " " + std::to_string(newly));
    }

    // The answer onChartboostShouldDisplay returns. It is read outside mutex_, so set it before
    // the kit can ask from another thread.
    bool allowChartboost = true;

private:
    // Runs inside the callback, so get_id names the thread the kit delivered on. Line and thread
    // go in under one lock, so whoever sees the line also finds its thread.
    void note(std::string line) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(line));
        threads_.insert(std::this_thread::get_id());
    }

    // Mutable, as the const readers events and cameFrom must lock it too.
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    // Holds each thread once however many events it brought, with no link back to the lines.
    std::set<std::thread::id> threads_;
};
