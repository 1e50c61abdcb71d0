/*
 * Prints each Chartboost callback and passes just two of them on to the game: a reward and a
 * close. Both go through callLater, which queues a call to one of the handler's own hook members.
 * The other events end at their printed line, apart from the display question, which also needs an
 * answer.
 */
#include "services/ChartboostEventHandler.h"

#include "engine/base/MainThreadQueue.h"

#include <cstdio>

namespace {

// Flushes after the line, so it shows up at once even when standard output is a buffered pipe or
// file.
void printLocation(const char* event, const std::string& location) {
    std::printf("%s: %s\n", event, location.c_str());
    std::fflush(stdout);
}

} // namespace

// Takes a pointer to the member, not the function stored in it, so one routine serves both hooks
// and nothing is copied on the event thread. The queued work keeps a bare this, so the handler
// must outlive it.
void ChartboostEventHandler::callLater(std::function<void()> ChartboostEventHandler::*hook) {
    // The hook is read when the call runs, so the newest Game scene's hook is the one used.
    engine::MainThreadQueue::getInstance().post([this, hook] {
        // An empty std::function throws when called, so a hook that is not installed is skipped.
        if (this->*hook) {
            (this->*hook)();
        }
    });
}

void ChartboostEventHandler::onChartboostCached(const std::string& location) {
    printLocation("onChartboostCached", location);
}

bool ChartboostEventHandler::onChartboostShouldDisplay(const std::string& location) {
    printLocation("onChartboostShouldDisplay", location);
    // Answered at once on the delivering thread, without consulting game state; every display is
    // allowed.
    return true;
}

void ChartboostEventHandler::onChartboostDisplay(const std::string& location) {
    printLocation("onChartboostDisplay", location);
}

void ChartboostEventHandler::onChartboostDismiss(const std::string& location) {
    printLocation("onChartboostDismiss", location);
}

void ChartboostEventHandler::onChartboostClose(const std::string& location) {
    printLocation("onChartboostClose", location);
    callLater(&ChartboostEventHandler::closeCallback);
}

void ChartboostEventHandler::onChartboostClick(const std::string& location) {
    printLocation("onChartboostClick", location);
}

void ChartboostEventHandler::onChartboostReward(const std::string& location, int reward) {
    std::printf("onChartboostReward: %s\nreward:%d\n", location.c_str(), reward);
    std::fflush(stdout);
    // The amount is only printed; rewardCallback takes no argument, so the game never sees it.
    callLater(&ChartboostEventHandler::rewardCallback);
}

void ChartboostEventHandler::onChartboostFailedToLoad(const std::string& location, int loadError) {
    std::printf("onChartboostFailedToLoad: %s\nerror: %d\n", location.c_str(), loadError);
    std::fflush(stdout);
}

void ChartboostEventHandler::onChartboostFailToRecordClick(const std::string& location,
                                                           int /*clickError*/) {
    printLocation("onChartboostFailToRecordClick", location);
}

void ChartboostEventHandler::onChartboostConfirmation() {
    std::printf("onChartboostConfirmation\n");
    std::fflush(stdout);
}

void ChartboostEventHandler::onChartboostCompleteStore() {
    std::printf("onChartboostCompleteStore\n");
    std::fflush(stdout);
}
