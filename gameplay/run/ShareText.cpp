/*
 * Builds the text in one pass: a heading with day, practice mark, score and stars, then one square
 * for each level earned, then a symbol for how the run ended.
 */
#include "gameplay/run/ShareText.h"

#include "gameplay/run/DailyTrack.h"

#include <algorithm>

namespace share {

namespace {

constexpr int kPointsPerLevel = 5;
constexpr const char* kGreen = "\xF0\x9F\x9F\xA9";            // levels 1 to 4
constexpr const char* kYellow = "\xF0\x9F\x9F\xA8";           // 5 to 9
constexpr const char* kOrange = "\xF0\x9F\x9F\xA7";           // 10 to 14
constexpr const char* kRed = "\xF0\x9F\x9F\xA5";              // 15 up to the top speed
constexpr const char* kBurst = "\xF0\x9F\x92\xA5";            // a landing on the wrong color
constexpr const char* kHole = "\xF0\x9F\x95\xB3\xEF\xB8\x8F"; // no platform under the character
constexpr const char* kStar = "\xE2\xAD\x90";

const char* squareFor(int level) {
    if (level < 5) {
        return kGreen;
    }
    if (level < 10) {
        return kYellow;
    }
    return level < 15 ? kOrange : kRed;
}

} // namespace

std::string textOf(const DailyRun& run) {
    std::string text = "Zundra " + daily::dateText(run.day) + (run.practice ? " (practice)" : "") +
                       ": " + std::to_string(run.score);
    if (run.stars > 0) {
        text += std::string(" ") + kStar + std::to_string(run.stars);
    }
    text += "\n";
    // A score below 0 counts as 0 and gives no squares. With 37 points, 37 / 5 = 7 squares follow,
    // four green and three yellow; from 120 points on the line stays at 24.
    const int levels = std::min(std::max(run.score, 0) / kPointsPerLevel, kTopLevel);
    for (int level = 1; level <= levels; ++level) {
        text += squareFor(level);
    }
    if (run.end != RunEnd::None) {
        // WrongColor is the one end tested for, so a value added to RunEnd would show the hole.
        text += run.end == RunEnd::WrongColor ? kBurst : kHole;
    }
    return text;
}

} // namespace share
