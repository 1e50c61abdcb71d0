// FramePacer: when the window loop polls input and starts the next frame. Where presenting waits
// for the display (vsync), a frame started right after the last present would wait most of an
// interval in present, and a press arriving meanwhile would be shown up to two intervals later.
// So the pacer learns the display's interval and the frame's own work (input to drawn, GPU
// included, a high percentile of recent frames) and starts each frame that long, plus a safety
// margin, before the display takes the next one: a press is shown about one interval plus the
// frame's work after it arrives. The margin grows when a frame misses the display and shrinks
// slowly after. Where presenting does not wait, or the display's interval is far from the animation
// interval, frames start on a clock grid of the animation interval. Which case holds is learned
// from the first frames, and again after repeated misses or a change of interval. Times are seconds
// of one steady clock; the pacer reads no clock itself. Standard library only.
#pragma once

#include <array>
#include <cstddef>

namespace engine {

class FramePacer {
public:
    static constexpr int kLearningFrames = 30;
    static constexpr std::size_t kHistory = 60;
    static constexpr double kBaseMargin = 0.0015;
    static constexpr double kMissStep = 0.002;
    static constexpr double kMarginDecay = 0.00002; // a frame
    // Of kHistory fitted frames, more misses than this: learn again.
    static constexpr int kMissesBeforeLearning = 6;

    explicit FramePacer(double interval);

    // One frame: input polled at `polled`, the frame complete at `drawn` (on the GPU too while
    // fitting to the display), and presenting it returned at `presented`.
    void frameDone(double polled, double drawn, double presented);
    // A frame polled at `polled` was left undrawn (it showed nothing new): the next one is due
    // when the display would have taken this one, or on the clock grid.
    void frameSkipped(double polled);
    // While learning, every frame is presented: the display's pace is learnt from presents.
    bool isLearning() const { return mode_ == Mode::Learning; }
    // When to poll input for the next frame; a time already past means at once.
    double nextPoll() const;

    // The animation interval the clock grid uses; a change starts learning again.
    void setInterval(double interval);
    // After a pause (background, a stall): learn again from the next frame.
    void restart();

    // True while frames are fitted to the display; the loop then waits for the GPU to finish a
    // frame before presenting it, so its whole work is timed.
    bool fitsToDisplay() const { return mode_ == Mode::Display; }
    double displayInterval() const { return displayInterval_; }
    double margin() const { return margin_; }
    // The lead of the next frame before the display takes it: work (high percentile) + margin.
    double lead() const;

private:
    enum class Mode { Learning, Clock, Display };

    void learn(double presentWait, double sincePresented);
    void decide();
    static double median(std::array<double, kHistory> values, std::size_t count);

    Mode mode_ = Mode::Learning;
    double interval_;
    double displayInterval_ = 0.0;
    double margin_ = 0.0;
    double lastPolled_ = 0.0;
    double lastPresented_ = 0.0;
    double nextGrid_ = 0.0;
    bool hasFrame_ = false;

    // Learning: the frames so far, their present waits and the intervals between presents.
    int learned_ = 0;
    std::array<double, kHistory> waits_{};
    std::array<double, kHistory> gaps_{};

    // Fitted frames: recent work and misses, as rings.
    std::array<double, kHistory> work_{};
    std::array<bool, kHistory> missed_{};
    std::size_t ring_ = 0;
    std::size_t filled_ = 0;
};

} // namespace engine
