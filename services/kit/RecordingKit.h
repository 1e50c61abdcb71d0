// RecordingKit: the kit of tests. It records every request line in order (as logged, without the
// "kit: " prefix), answers readiness as the test sets it, and hands out the registered listeners
// so a test can fire any event from any thread. Requests and settings: frame thread only.
// Depends on Kit.
#pragma once

#include "services/kit/Kit.h"

#include <string>
#include <vector>

namespace kit {

class RecordingKit final : public Kit {
public:
    RecordingKit() = default;

    const std::vector<std::string>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

    void setVungleReady(bool ready) { vungleReady_ = ready; }
    void setAdColonyStatus(AdColonyZoneStatus status) { adColonyStatus_ = status; }
    void setChartboostReady(bool ready) { chartboostReady_ = ready; }

    AdColonyListener* adColony() const { return adColonyListener(); }
    ChartboostListener* chartboost() const { return chartboostListener(); }
    VungleListener* vungle() const { return vungleListener(); }
    PlayGamesListener* playGames() const { return playGamesListener(); }
    // The run behind the last submitted score.
    const ScoredRun& submittedRun() const { return submittedRun_; }

protected:
    void noteRequest(std::string_view request) override { requests_.emplace_back(request); }
    bool doVungleIsCacheAvailable() override { return vungleReady_; }
    AdColonyZoneStatus doAdColonyGetStatus(const std::string& /*zone*/) override {
        return adColonyStatus_;
    }
    bool doChartboostHasAd(const std::string& /*location*/) override { return chartboostReady_; }
    void doPlayGamesSubmitScore(const std::string& /*leaderboard*/, int /*score*/,
                                const ScoredRun& run) override {
        submittedRun_ = run;
    }

private:
    std::vector<std::string> requests_;
    bool vungleReady_ = false;
    AdColonyZoneStatus adColonyStatus_ = AdColonyZoneStatus::Off;
    bool chartboostReady_ = false;
    ScoredRun submittedRun_;
};

} // namespace kit
