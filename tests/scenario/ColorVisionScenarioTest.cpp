// The colour symbols as colour-blind players see them. The same moments of one run are shot with
// the symbols on and off and both shown as protanopia, deuteranopia and tritanopia see them
// (tools/colorvision/simulate, ImageMagick). On the simulated pixels a symbol's shape is the set
// of pixels it visibly changes; the shapes of any two colours must overlap little, and two copies
// of one colour's symbol much, so what tells the colours apart survives each kind of vision.
#include "GameProcess.h"
#include "SymbolSwitch.h"
#include "support/Json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace scenario {
namespace {

#ifdef ZUNDRA_EXE

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 1136;
// A pixel belongs to a symbol when the symbol changes it by at least this CIELAB distance: a
// difference anyone sees at a glance. The symbol's core is where it changes the picture by twice
// that for normal vision (its edges are drawn part-covered, and fade first in any vision).
constexpr double kVisibleDelta = 20.0;
constexpr double kCoreDelta = 2 * kVisibleDelta;
// Symbols of two colours share less than this part of their pixels (intersection over union);
// two copies of one symbol, even at other sub-pixel offsets, share more than the other figure,
// whichever renderer draws them (the software one filters edges more coarsely than GL).
constexpr double kMostSharedByTwoColors = 0.5;
constexpr double kLeastSharedByOneColor = 0.6;
// A colour-blind eye still sees at least this part of a symbol's core.
constexpr double kLeastKept = 0.95;

const std::vector<double> kMoments = {6.0, 7.3333, 8.6667};
const std::vector<std::string> kVisions = {"protanopia", "deuteranopia", "tritanopia"};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// A binary PPM (P6, 255) as ImageMagick writes it.
Picture readPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255) {
        return {};
    }
    picture.rgb.resize(static_cast<std::size_t>(picture.width * picture.height * 3));
    in.read(reinterpret_cast<char*>(picture.rgb.data()),
            static_cast<std::streamsize>(picture.rgb.size()));
    return in ? picture : Picture{};
}

Picture simulated(const std::string& prefix, const std::string& vision) {
    return readPpm(prefix + "-" + vision + ".ppm");
}

std::array<double, 3> lab(const Picture& picture, int x, int y) {
    const std::size_t at = static_cast<std::size_t>((y * picture.width + x) * 3);
    std::array<double, 3> linear{};
    for (std::size_t c = 0; c < 3; ++c) {
        const double v = picture.rgb[at + c] / 255.0;
        linear[c] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    const double xr = (0.4124 * linear[0] + 0.3576 * linear[1] + 0.1805 * linear[2]) / 0.95047;
    const double yr = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
    const double zr = (0.0193 * linear[0] + 0.1192 * linear[1] + 0.9505 * linear[2]) / 1.08883;
    const auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116.0 * f(yr) - 16.0, 500.0 * (f(xr) - f(yr)), 200.0 * (f(yr) - f(zr))};
}

// Where a symbol was drawn: its picture's colour and size, and its square on the screen.
struct Placed {
    int color = 0;
    bool small = false;
    int left = 0;
    int top = 0;
    int size = 0;
};

// The symbols on the colour buttons and the platforms, as the dump places them; the badge turns
// with the character and is left out.
void collectSymbols(const Json& node, bool shown, std::vector<Placed>& out) {
    shown = shown && node["visible"].boolean;
    if (!shown || node["name"].str() == "badge") {
        return;
    }
    const std::string& file = node["file"].str();
    if (node["name"].str() == "symbol" && file.starts_with("symbol-")) {
        const Json& box = node["bbox"];
        Placed placed;
        placed.color = file[7] - '0';
        placed.small = file.find("-small") != std::string::npos;
        placed.size = static_cast<int>(std::lround(box[2].number));
        placed.left = static_cast<int>(std::lround(box[0].number));
        placed.top = kScreenHeight - static_cast<int>(std::lround(box[1].number)) - placed.size;
        // Only whole symbols: a platform coming in or leaving shows part of one.
        if (placed.left >= 0 && placed.top >= 0 && placed.left + placed.size <= kScreenWidth &&
            placed.top + placed.size <= kScreenHeight) {
            out.push_back(placed);
        }
    }
    for (const Json& child : node["children"].items) {
        collectSymbols(child, shown, out);
    }
}

using Mask = std::vector<bool>;

// The pixels of the symbol's square that the symbol changes by at least `delta`.
Mask symbolMask(const Placed& symbol, const Picture& on, const Picture& off,
                double delta = kVisibleDelta) {
    Mask mask(static_cast<std::size_t>(symbol.size * symbol.size), false);
    for (int y = 0; y < symbol.size; ++y) {
        for (int x = 0; x < symbol.size; ++x) {
            const int px = symbol.left + x;
            const int py = symbol.top + y;
            if (px < 0 || py < 0 || px >= on.width || py >= on.height) {
                continue;
            }
            const auto a = lab(on, px, py);
            const auto b = lab(off, px, py);
            const double change = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
            mask[static_cast<std::size_t>(y * symbol.size + x)] = change >= delta;
        }
    }
    return mask;
}

// The part of the pixels of `seen` that `kept` holds as well.
double kept(const Mask& seen, const Mask& kept) {
    int both = 0;
    int all = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        both += seen[i] && kept[i] ? 1 : 0;
        all += seen[i] ? 1 : 0;
    }
    return all == 0 ? 0.0 : static_cast<double>(both) / all;
}

double shared(const Mask& a, const Mask& b) {
    int both = 0;
    int either = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i] ? 1 : 0;
        either += a[i] || b[i] ? 1 : 0;
    }
    return either == 0 ? 1.0 : static_cast<double>(both) / either;
}

struct SeenSymbol {
    Placed placed;
    Mask mask;
    Mask core;
};

class ColorVisionScenario : public ::testing::Test {
protected:
    // Shoots and dumps the moments of one seeded run, with the symbols on or off.
    void shoot(bool symbols, const TempDir& folder) {
        saveSymbolSwitch(folder, symbols);
        std::string lines;
        for (std::size_t i = 0; i < kMoments.size(); ++i) {
            const std::string moment = std::to_string(kMoments[i]) + " ";
            lines += moment + "screenshot " + shot(folder, i, ".png") + "\n";
            lines += moment + "dump " + shot(folder, i, ".json") + "\n";
        }
        const std::string script = writeScript(folder, "moments.txt", lines);
        const ProcessResult result =
            runGame({"--seed", "2", "--autoplay", "--input", script, "--seconds", "8.8"}, folder);
        ASSERT_EQ(result.status, 0) << result.log;
        for (std::size_t i = 0; i < kMoments.size(); ++i) {
            const std::string output = folder.file("simulate.txt");
            const ProgramResult simulated =
                runProgram({simulator(), shot(folder, i, ".png"), shot(folder, i, ""), "ppm"},
                           {output, output});
            ASSERT_EQ(simulated.status, 0) << simulated.out;
        }
    }

    static std::string shot(const TempDir& folder, std::size_t moment, const char* extension) {
        return folder.file("moment" + std::to_string(moment) + extension);
    }

    static std::string simulator() {
        return std::string(ZUNDRA_ASSET_DIR) + "/../tools/colorvision/simulate";
    }

    TempDir symbolsOn;
    TempDir symbolsOff;
};

TEST_F(ColorVisionScenario, EveryPairOfSymbolsDiffersInShapeInEachKindOfColorBlindness) {
    shoot(true, symbolsOn);
    shoot(false, symbolsOff);
    ASSERT_FALSE(HasFailure());

    for (const std::string& vision : kVisions) {
        SCOPED_TRACE(vision);
        std::vector<SeenSymbol> seen;
        for (std::size_t i = 0; i < kMoments.size(); ++i) {
            const Picture on = simulated(shot(symbolsOn, i, ""), vision);
            const Picture off = simulated(shot(symbolsOff, i, ""), vision);
            const Picture normalOn = simulated(shot(symbolsOn, i, ""), "normal");
            const Picture normalOff = simulated(shot(symbolsOff, i, ""), "normal");
            for (const Picture* picture : {&on, &off, &normalOn, &normalOff}) {
                ASSERT_EQ(picture->width, kScreenWidth);
                ASSERT_EQ(picture->height, kScreenHeight);
            }
            std::vector<Placed> placed;
            collectSymbols(Json::parseFile(shot(symbolsOn, i, ".json")), true, placed);
            for (const Placed& symbol : placed) {
                seen.push_back({symbol, symbolMask(symbol, on, off),
                                symbolMask(symbol, normalOn, normalOff, kCoreDelta)});
            }
        }

        std::map<std::pair<bool, int>, int> copies;
        double mostShared = 0.0;
        double leastShared = 1.0;
        double leastKept = 1.0;
        for (std::size_t a = 0; a < seen.size(); ++a) {
            const Placed& pa = seen[a].placed;
            copies[{pa.small, pa.color}] += 1;
            leastKept = std::min(leastKept, kept(seen[a].core, seen[a].mask));
            EXPECT_GE(kept(seen[a].core, seen[a].mask), kLeastKept)
                << "symbol " << pa.color << (pa.small ? " on a platform" : " on its button")
                << " at " << pa.left << ", " << pa.top << " fades";
            for (std::size_t b = a + 1; b < seen.size(); ++b) {
                const Placed& pb = seen[b].placed;
                if (pa.small != pb.small) {
                    continue;
                }
                const double overlap = shared(seen[a].mask, seen[b].mask);
                if (pa.color != pb.color) {
                    mostShared = std::max(mostShared, overlap);
                    EXPECT_LT(overlap, kMostSharedByTwoColors)
                        << "symbols " << pa.color << " and " << pb.color
                        << (pa.small ? " on platforms" : " on the buttons");
                } else if (pa.small) {
                    leastShared = std::min(leastShared, overlap);
                    EXPECT_GT(overlap, kLeastSharedByOneColor)
                        << "two platforms of colour " << pa.color;
                }
            }
        }
        // Every colour's symbol was seen on its button and on some platform.
        for (int color = 1; color <= 4; ++color) {
            EXPECT_GE((copies[{false, color}]), 1) << "button " << color;
            EXPECT_GE((copies[{true, color}]), 1) << "platforms of colour " << color;
        }
        std::cout << vision << ": " << seen.size() << " symbols, each keeps at least " << leastKept
                  << " of its core, two colours share at most " << mostShared
                  << ", two copies of one at least " << leastShared << '\n';
    }
}

#endif

} // namespace
} // namespace scenario
