/*
 * Each public method builds its log line, passes it to request(), and then calls the protected do…
 * hook of the same name with the original arguments. The hooks do nothing in the base class, or
 * answer false or Unknown, so a derived kit overrides just those it serves. The listener setters
 * have no hook: they log and then swap an atomic pointer that derived kits read back through the
 * protected getters.
 */
#include "services/kit/Kit.h"

#include "engine/base/Log.h"

namespace kit {

namespace {

// Puts exactly one space between the parts even when one is empty, so an event without parameters
// is logged with a trailing space.
std::string joined(std::string_view a, std::string_view b) {
    std::string line(a);
    line += ' ';
    line += b;
    return line;
}

// Writes the parameters in key order, because the map is sorted: {b=2, a=1} becomes "a=1 b=2". The
// emptiness test works as a first-entry test, since each entry adds at least its "=".
std::string describe(const EventParameters& parameters) {
    std::string text;
    for (const auto& [key, value] : parameters) {
        if (!text.empty()) {
            text += ' ';
        }
        text += key + '=' + value;
    }
    return text;
}

} // namespace

// The line is often a temporary string that dies when this call returns, so an override of
// noteRequest that keeps it must copy it.
void Kit::request(std::string_view line) {
    engine::Log::info("kit", line);
    noteRequest(line);
}

// The pointer is atomic because listeners are set on one thread and may be read on another; null
// unregisters.
void Kit::setAdColonyListener(AdColonyListener* listener) {
    request("adcolony listener");
    adColony_.store(listener);
}

void Kit::setChartboostListener(ChartboostListener* listener) {
    request("chartboost listener");
    chartboost_.store(listener);
}

void Kit::setVungleListener(VungleListener* listener) {
    request("vungle listener");
    vungle_.store(listener);
}

void Kit::setPlayGamesListener(PlayGamesListener* listener) {
    request("playgames listener");
    playGames_.store(listener);
}

void Kit::flurryInit() {
    request("flurry init");
    doFlurryInit();
}

void Kit::flurryStart() {
    request("flurry start");
    doFlurryStart();
}

void Kit::flurryLogEvent(const std::string& event, const EventParameters& parameters) {
    request(joined(joined("flurry log", event), describe(parameters)));
    doFlurryLogEvent(event, parameters);
}

void Kit::flurryEnd() {
    request("flurry end");
    doFlurryEnd();
}

void Kit::playGamesInit() {
    request("playgames init");
    doPlayGamesInit();
}

void Kit::playGamesSignIn() {
    request("playgames signin");
    doPlayGamesSignIn();
}

// The log gets the leaderboard and the score only; the run, with its player id, goes to the hook
// alone.
void Kit::playGamesSubmitScore(const std::string& leaderboard, int score, const ScoredRun& run) {
    request(joined(joined("playgames submit", leaderboard), std::to_string(score)));
    doPlayGamesSubmitScore(leaderboard, score, run);
}

// The player id is left out of the log line here too.
void Kit::playGamesShowLeaderboard(const std::string& leaderboard, const std::string& playerId,
                                   LeaderboardActions actions) {
    request(joined("playgames leaderboard", leaderboard));
    doPlayGamesShowLeaderboard(leaderboard, playerId, std::move(actions));
}

void Kit::playGamesUnlockAchievement(const std::string& achievement) {
    request(joined("playgames unlock", achievement));
    doPlayGamesUnlockAchievement(achievement);
}

void Kit::admobInit() {
    request("admob init");
    doAdmobInit();
}

void Kit::admobCache(const std::string& placement) {
    request(joined("admob cache", placement));
    doAdmobCache(placement);
}

void Kit::admobShow(const std::string& placement) {
    request(joined("admob show", placement));
    doAdmobShow(placement);
}

void Kit::vungleInit() {
    request("vungle init");
    doVungleInit();
}

bool Kit::vungleIsCacheAvailable() {
    request("vungle ready");
    return doVungleIsCacheAvailable();
}

void Kit::vunglePlayAd(const std::string& placement) {
    request(joined("vungle show", placement));
    doVunglePlayAd(placement);
}

void Kit::adColonyInit() {
    request("adcolony init");
    doAdColonyInit();
}

AdColonyZoneStatus Kit::adColonyGetStatus(const std::string& zone) {
    request(joined("adcolony status", zone));
    return doAdColonyGetStatus(zone);
}

void Kit::adColonyShow(const std::string& zone) {
    request(joined("adcolony show", zone));
    doAdColonyShow(zone);
}

void Kit::chartboostInit() {
    request("chartboost init");
    doChartboostInit();
}

bool Kit::chartboostHasAd(const std::string& location) {
    request(joined("chartboost ready", location));
    return doChartboostHasAd(location);
}

void Kit::chartboostShow(const std::string& location) {
    request(joined("chartboost show", location));
    doChartboostShow(location);
}

void Kit::chartboostCacheVideo() {
    request("chartboost prefetch");
    doChartboostCacheVideo();
}

void Kit::ratingInit() {
    request("rating init");
    doRatingInit();
}

} // namespace kit
