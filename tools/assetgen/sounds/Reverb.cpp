/*
 * Feeds each input sample to two independent chains, one per side, where parallel combs build the
 * decaying tail and all-passes in series thicken it. The delay lines keep their contents between
 * calls, so samples must arrive in playing order and a tail carries over into whatever is
 * processed next. The result holds only reverberation: the left side stays silent for its shortest
 * comb delay, 1277 samples or about 29 ms.
 */
#include "Reverb.h"

namespace assetgen {
namespace {

// Mutually prime delays in samples at 44.1 kHz; the right side is offset for width.
constexpr std::size_t kCombDelays[] = {1557, 1617, 1491, 1422, 1277, 1356};
constexpr std::size_t kAllPassDelays[] = {556, 441, 341};
constexpr std::size_t kStereoSpread = 23;

} // namespace

Reverb::Reverb(float feedback, float damping) : feedback_(feedback), damping_(damping) {
    for (std::size_t delay : kCombDelays) {
        left_.combs.push_back({std::vector<float>(delay, 0.0f)});
        right_.combs.push_back({std::vector<float>(delay + kStereoSpread, 0.0f)});
    }
    for (std::size_t delay : kAllPassDelays) {
        left_.allPasses.push_back({std::vector<float>(delay, 0.0f)});
        right_.allPasses.push_back({std::vector<float>(delay + kStereoSpread, 0.0f)});
    }
}

float Reverb::run(Side& side, float input) {
    float sum = 0.0f;
    for (Comb& comb : side.combs) {
        // Reading the oldest sample before overwriting its slot makes the delay equal to the
        // line's length.
        const float out = comb.line[comb.at];
        // A one-pole low-pass inside the feedback path, so high frequencies fade faster with every
        // trip round the line.
        comb.low = out * (1.0f - damping_) + comb.low * damping_;
        comb.line[comb.at] = input + comb.low * feedback_;
        comb.at = (comb.at + 1) % comb.line.size();
        sum += out;
    }
    sum /= static_cast<float>(side.combs.size());
    for (AllPass& pass : side.allPasses) {
        const float delayed = pass.line[pass.at];
        const float out = delayed - sum * 0.5f;
        pass.line[pass.at] = sum + delayed * 0.5f;
        pass.at = (pass.at + 1) % pass.line.size();
        sum = out;
    }
    return sum;
}

std::pair<float, float> Reverb::process(float input) {
    return {run(left_, input), run(right_, input)};
}

} // namespace assetgen
