// Reverb: a small stereo room after the Schroeder design (parallel damped combs, then
// all-passes), different delays per side for width. Mono in, stereo out, one sample at a time.
// No dependencies beyond the standard library.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace assetgen {

class Reverb {
public:
    // `feedback` sets the tail length (0.7 short .. 0.88 long); `damping` dulls the tail.
    Reverb(float feedback, float damping);
    std::pair<float, float> process(float input);

private:
    struct Comb {
        std::vector<float> line;
        std::size_t at = 0;
        float low = 0;
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t at = 0;
    };
    struct Side {
        std::vector<Comb> combs;
        std::vector<AllPass> allPasses;
    };

    float run(Side& side, float input);

    Side left_;
    Side right_;
    float feedback_;
    float damping_;
};

} // namespace assetgen
