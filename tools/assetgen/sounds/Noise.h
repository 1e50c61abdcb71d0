// Noise: a seeded xorshift generator of white noise and random choices, so every sound comes
// out the same on every run. No dependencies.
#pragma once

#include <cstdint>

namespace assetgen {

class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed == 0 ? 0x9E3779B97F4A7C15ull : seed) {}

    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [-1, 1).
    float white() { return static_cast<float>(static_cast<double>(next() >> 11) * 0x1p-52 - 1.0); }
    // Uniform in [0, n).
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_;
};

} // namespace assetgen
