// Spread: the median, minimum, maximum and any percentile of a set of measurements, and one line
// that states them, for benchmarks that repeat runs on a noisy machine. Header only.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

class Spread {
public:
    void add(double value) { values_.push_back(value); }
    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }
    const std::vector<double>& values() const { return values_; }

    // Nearest rank: the smallest value with at least p of the values at or below it.
    double percentile(double p) const {
        if (values_.empty()) {
            return 0.0;
        }
        std::vector<double> sorted = values_;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<std::size_t>(p * static_cast<double>(sorted.size()) + 0.999);
        return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
    }
    double median() const { return percentile(0.5); }
    double min() const {
        return values_.empty() ? 0.0 : *std::min_element(values_.begin(), values_.end());
    }
    double max() const {
        return values_.empty() ? 0.0 : *std::max_element(values_.begin(), values_.end());
    }

    // "median 12.3 (min 11.0, max 15.2) ms over 7"
    std::string describe(const char* unit, int decimals = 1) const {
        char text[160];
        std::snprintf(text, sizeof text, "median %.*f (min %.*f, max %.*f) %s over %zu", decimals,
                      median(), decimals, min(), decimals, max(), unit, values_.size());
        return text;
    }

private:
    std::vector<double> values_;
};
