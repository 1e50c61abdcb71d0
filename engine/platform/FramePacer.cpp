#include "engine/platform/FramePacer.h"

#include <algorithm>

namespace engine {
namespace {

// A present that waits longer than this share of the interval waited for the display.
constexpr double kWaitShare = 0.25;
// Of the learning frames, at least this share must have waited to fit frames to the display.
constexpr double kWaitedShare = 0.8;
// A frame presented this many display intervals after the last one missed its turn.
constexpr double kMissedGap = 1.5;
// Frames are fitted only to a display near the animation interval (a faster one would run the
// game faster than it asks; under a slower one the clock grid already waits for it).
constexpr double kShortestShare = 0.5;
constexpr double kLongestShare = 1.5;
constexpr double kWorkPercentile = 0.95;

} // namespace

FramePacer::FramePacer(double interval) : interval_(interval) {}

void FramePacer::setInterval(double interval) {
    if (interval != interval_) {
        interval_ = interval;
        restart();
    }
}

void FramePacer::restart() {
    mode_ = Mode::Learning;
    learned_ = 0;
    hasFrame_ = false;
    ring_ = 0;
    filled_ = 0;
}

void FramePacer::frameDone(double polled, double drawn, double presented) {
    const double sincePresented = presented - lastPresented_;
    const Mode polledIn = mode_;
    if (mode_ == Mode::Learning) {
        if (hasFrame_) {
            learn(presented - drawn, sincePresented);
        }
    } else if (mode_ == Mode::Display) {
        const bool missed = hasFrame_ && sincePresented > kMissedGap * displayInterval_;
        work_[ring_] = drawn - polled;
        missed_[ring_] = missed;
        ring_ = (ring_ + 1) % kHistory;
        filled_ = std::min(filled_ + 1, kHistory);
        margin_ = missed ? std::min(margin_ + kMissStep, displayInterval_ / 2.0)
                         : std::max(kBaseMargin, margin_ - kMarginDecay);
        const auto misses = std::count(missed_.begin(), missed_.begin() + filled_, true);
        if (misses > kMissesBeforeLearning) {
            restart();
        }
    }
    // The clock grid runs on from the time the frame was due, but does not catch up after a
    // stall, and starts from the frame's own poll in the other modes.
    const bool onGrid = polledIn == Mode::Clock && hasFrame_ && nextGrid_ + interval_ > presented;
    nextGrid_ = onGrid ? nextGrid_ + interval_ : polled + interval_;
    lastPolled_ = polled;
    lastPresented_ = presented;
    hasFrame_ = true;
}

void FramePacer::frameSkipped(double polled) {
    if (mode_ == Mode::Display) {
        // The display keeps its pace: the frame after is due a whole interval later.
        while (lastPresented_ + displayInterval_ - lead() <= polled) {
            lastPresented_ += displayInterval_;
        }
    } else if (mode_ == Mode::Clock) {
        nextGrid_ = nextGrid_ + interval_ > polled ? nextGrid_ + interval_ : polled + interval_;
    }
    lastPolled_ = polled;
}

void FramePacer::learn(double presentWait, double sincePresented) {
    const auto at = static_cast<std::size_t>(learned_);
    waits_[at] = presentWait;
    gaps_[at] = sincePresented;
    learned_ += 1;
    if (learned_ >= kLearningFrames) {
        decide();
    }
}

void FramePacer::decide() {
    const auto count = static_cast<std::size_t>(learned_);
    const auto waited = std::count_if(waits_.begin(), waits_.begin() + learned_,
                                      [this](double w) { return w > kWaitShare * interval_; });
    const double gap = median(gaps_, count);
    if (static_cast<double>(waited) >= kWaitedShare * static_cast<double>(count) &&
        gap >= kShortestShare * interval_ && gap <= kLongestShare * interval_) {
        mode_ = Mode::Display;
        displayInterval_ = gap;
        // The learning frames did not wait for the GPU: start wide, the work is timed from now.
        margin_ = gap / 4.0;
        ring_ = 0;
        filled_ = 0;
    } else {
        mode_ = Mode::Clock;
    }
}

double FramePacer::median(std::array<double, kHistory> values, std::size_t count) {
    if (count == 0) {
        return 0.0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(count / 2);
    std::nth_element(values.begin(), middle, values.begin() + static_cast<std::ptrdiff_t>(count));
    return *middle;
}

double FramePacer::lead() const {
    double work = 0.0;
    if (filled_ > 0) {
        std::array<double, kHistory> recent = work_;
        const auto rank =
            static_cast<std::ptrdiff_t>(kWorkPercentile * static_cast<double>(filled_ - 1));
        std::nth_element(recent.begin(), recent.begin() + rank,
                         recent.begin() + static_cast<std::ptrdiff_t>(filled_));
        work = recent[static_cast<std::size_t>(rank)];
    }
    return work + margin_;
}

double FramePacer::nextPoll() const {
    switch (mode_) {
    case Mode::Learning:
        // At once: a present that waits for the display then shows it plainly.
        return lastPresented_;
    case Mode::Display:
        return lastPresented_ + displayInterval_ - lead();
    case Mode::Clock:
        break;
    }
    return nextGrid_;
}

} // namespace engine
