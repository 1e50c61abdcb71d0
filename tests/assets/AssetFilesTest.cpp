// Checks the generated files under assets/: every picture, sound and font the game names
// exists and loads the way the engine loads it (PNG through SDL_image, MP3 through libmpg123,
// fonts through SDL_ttf), the names used in the game's sources are all present, the geometry
// the game's layout relies on holds, the music loops seamlessly and assets/ stays small.
#include "app/GameAssets.h"
#include "gameplay/run/TrackRules.h"
#include "services/protocol/DisplayName.h"
#include "support/AssetNames.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <mpg123.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = ZUNDRA_ASSET_DIR;
constexpr int kSkinCount = 39;

std::string skinFile(int i) {
    return "player-" + std::to_string(i) + ".png";
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Loads a PNG as the engine does, converted to RGBA32 so pixels can be read directly.
Surface loadRgba(const std::string& file) {
    Surface raw(IMG_Load((kAssets / file).c_str()));
    if (!raw) {
        return nullptr;
    }
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

struct Rgba {
    int r, g, b, a;
};

Rgba pixelAt(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    const std::uint8_t* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Mean brightness (0..255) of the covered pixels, weighted by coverage.
double meanCoveredBrightness(const SDL_Surface* s) {
    double sum = 0;
    double weight = 0;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const Rgba p = pixelAt(s, x, y);
            sum += p.a * (p.r + p.g + p.b) / 3.0;
            weight += p.a;
        }
    }
    return weight > 0 ? sum / weight : 0.0;
}

// Lowest row (from the top) that holds a clearly covered pixel, or -1.
int lowestCoveredRow(const SDL_Surface* s) {
    for (int y = s->h - 1; y >= 0; --y) {
        for (int x = 0; x < s->w; ++x) {
            if (pixelAt(s, x, y).a > 128) {
                return y;
            }
        }
    }
    return -1;
}

struct Decoded {
    long rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples; // interleaved
    double seconds() const {
        return channels > 0
                   ? static_cast<double>(samples.size()) / channels / static_cast<double>(rate)
                   : 0.0;
    }
};

// Decodes with libmpg123's default settings (gapless on), as the engine's audio backend does.
Decoded decodeMp3(const std::string& file) {
    Decoded out;
    struct HandleDeleter {
        void operator()(mpg123_handle* h) const {
            mpg123_close(h);
            mpg123_delete(h);
        }
    };
    std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, nullptr));
    if (!handle || mpg123_format_none(handle.get()) != MPG123_OK ||
        mpg123_format(handle.get(), 44100, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) !=
            MPG123_OK ||
        mpg123_open(handle.get(), (kAssets / file).c_str()) != MPG123_OK) {
        return out;
    }
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &out.rate, &out.channels, &encoding) != MPG123_OK) {
        return out;
    }
    std::vector<unsigned char> buffer(16384);
    for (;;) {
        std::size_t got = 0;
        const int status = mpg123_read(handle.get(), buffer.data(), buffer.size(), &got);
        const std::size_t count = got / 2;
        const std::size_t old = out.samples.size();
        out.samples.resize(old + count);
        std::memcpy(out.samples.data() + old, buffer.data(), count * 2);
        if (status != MPG123_OK) {
            break;
        }
    }
    return out;
}

// Root mean square of the loudest 50 ms of the first channel, in dBFS, after a gentle 300 Hz
// high-pass: the ear hears little of a kick's sub-bass, so unweighted levels would overrate it.
double loudestRmsDb(const Decoded& d) {
    const std::size_t window = static_cast<std::size_t>(d.rate / 20);
    const std::size_t frames = d.samples.size() / static_cast<std::size_t>(d.channels);
    const double pole = std::exp(-2.0 * 3.14159265358979 * 300.0 / static_cast<double>(d.rate));
    std::vector<double> weighted(frames);
    double previousIn = 0;
    double previousOut = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = d.samples[i * static_cast<std::size_t>(d.channels)] / 32768.0;
        previousOut = pole * (previousOut + v - previousIn);
        previousIn = v;
        weighted[i] = previousOut;
    }
    double best = 0;
    double sum = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        sum += weighted[i] * weighted[i];
        if (i >= window) {
            sum -= weighted[i - window] * weighted[i - window];
        }
        best = std::max(best, sum);
    }
    return 10.0 * std::log10(std::max(best / static_cast<double>(window), 1e-12));
}

// Both channels' mean, as a phone's one speaker plays them.
std::vector<double> monoOf(const Decoded& d) {
    const auto channels = static_cast<std::size_t>(d.channels);
    std::vector<double> out(d.samples.size() / channels);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double sum = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            sum += d.samples[i * channels + c] / 32768.0;
        }
        out[i] = sum / static_cast<double>(channels);
    }
    return out;
}

// Two second-order Butterworth sections (24 dB an octave) at 44.1 kHz.
std::vector<double> steep(std::vector<double> out, double cornerHz, bool highPass) {
    const double w = 2.0 * 3.14159265358979 * cornerHz / 44100.0;
    const double alpha = std::sin(w) / (2.0 * std::sqrt(0.5));
    const double a0 = 1.0 + alpha;
    const double b0 = (highPass ? (1.0 + std::cos(w)) : (1.0 - std::cos(w))) / 2.0 / a0;
    const double b1 = (highPass ? -2.0 : 2.0) * b0;
    const double a1 = -2.0 * std::cos(w) / a0;
    const double a2 = (1.0 - alpha) / a0;
    for (int section = 0; section < 2; ++section) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : out) {
            const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
    return out;
}

// The first channel through a steep high-pass: what a phone-sized speaker, which gives nothing
// below about 200 Hz, lets through.
std::vector<double> phoneSpeaker(const Decoded& d, double cornerHz) {
    const std::size_t frames = d.samples.size() / static_cast<std::size_t>(d.channels);
    std::vector<double> first(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        first[i] = d.samples[i * static_cast<std::size_t>(d.channels)] / 32768.0;
    }
    return steep(std::move(first), cornerHz, true);
}

double energyOf(const std::vector<double>& signal) {
    double sum = 0;
    for (const double v : signal) {
        sum += v * v;
    }
    return sum;
}

// Root mean square of the loudest 50 ms of a signal at 44.1 kHz, in dBFS.
double loudestRmsDb(const std::vector<double>& signal) {
    const std::size_t window = 44100 / 20;
    double best = 0;
    double sum = 0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        sum += signal[i] * signal[i];
        if (i >= window) {
            sum -= signal[i - window] * signal[i - window];
        }
        best = std::max(best, sum);
    }
    return 10.0 * std::log10(std::max(best / static_cast<double>(window), 1e-12));
}

// The level of a signal at 44.1 kHz in frames of 50 ms, in dB.
std::vector<double> frameLevelsDb(const std::vector<double>& signal) {
    const std::size_t frame = 44100 / 20;
    std::vector<double> levels;
    for (std::size_t start = 0; start + frame <= signal.size(); start += frame) {
        double sum = 0;
        for (std::size_t i = start; i < start + frame; ++i) {
            sum += signal[i] * signal[i];
        }
        levels.push_back(10.0 * std::log10(std::max(sum / static_cast<double>(frame), 1e-12)));
    }
    return levels;
}

class AssetFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
    }
    static void TearDownTestSuite() {
        TTF_Quit();
        IMG_Quit();
    }
};

TEST_F(AssetFiles, EveryPictureLoadsAsPngWithAlpha) {
    for (const auto& file : GameAssets::files()) {
        if (!file.ends_with(".png")) {
            continue;
        }
        SCOPED_TRACE(file);
        Surface raw(IMG_Load((kAssets / file).c_str()));
        ASSERT_TRUE(raw) << IMG_GetError();
        std::ifstream in(kAssets / file, std::ios::binary);
        std::array<char, 8> signature{};
        in.read(signature.data(), signature.size());
        EXPECT_EQ(std::string(signature.data(), 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_NE(raw->format->Amask, 0u) << "no alpha channel";
    }
}

TEST_F(AssetFiles, NamesInTheGameSourcesAllExist) {
    for (const auto& name : assetNamesInGameSources(kAssets.parent_path(), kSkinCount)) {
        EXPECT_TRUE(fs::exists(kAssets / name)) << name;
    }
}

TEST_F(AssetFiles, GeometryTheLayoutReliesOn) {
    struct Bound {
        const char* file;
        int maxWidth;
        int maxHeight;
        const char* why;
    };
    const Bound bounds[] = {
        {"btn-main.png", 159, 159, "colour buttons sit 160 apart in a 2 x 2 block"},
        {"btn-rank.png", 84, 84, "the bottom row is 85 apart"},
        {"btn-shop.png", 84, 84, "the bottom row is 85 apart"},
        {"btn-like.png", 84, 84, "the bottom row is 85 apart"},
        {"btn-settings.png", 84, 84, "the bottom row is 85 apart"},
        {"btn-moregames.png", 84, 84, "the bottom row is 85 apart"},
        {"btn-share.png", 84, 84, "the bottom row is 85 apart"},
        {"selector.png", 179, 179, "gallery cells are 180 apart"},
        {"btn-unlocker.png", 179, 179, "gallery cells are 180 apart"},
        {"btn-home.png", 150, 150, "the home button's centre is 75 from the corner"},
        {"btn-sound.png", 199, 199, "sound and music switches are 200 apart"},
        {"btn-ok-small.png", 179, 179, "confirm and cancel are 180 apart"},
        {"arrow90x90.png", 90, 90, "the name says 90 x 90"},
    };
    for (const auto& b : bounds) {
        SCOPED_TRACE(b.file);
        const Surface s = loadRgba(b.file);
        ASSERT_TRUE(s);
        EXPECT_LE(s->w, b.maxWidth) << b.why;
        EXPECT_LE(s->h, b.maxHeight) << b.why;
    }

    const Surface pixel = loadRgba("whitepixel.png");
    ASSERT_TRUE(pixel);
    EXPECT_EQ(pixel->w, 1);
    EXPECT_EQ(pixel->h, 1);
    const Rgba white = pixelAt(pixel.get(), 0, 0);
    EXPECT_EQ(white.r + white.g + white.b + white.a, 4 * 255);

    // The skin child sits at (24, 24) of the player: the middle of a 48 x 48 picture.
    const Surface player = loadRgba("player.png");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->w, 48);
    EXPECT_EQ(player->h, 48);

    const Surface overlay = loadRgba("bg-overlay-0.png");
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->w, 640);
    EXPECT_EQ(overlay->h, 1136);
    const Surface shade = loadRgba("top-shade.png");
    ASSERT_TRUE(shade);
    EXPECT_EQ(shade->w, 640);
}

TEST_F(AssetFiles, TrackPiecesFitTheLandingRules) {
    const Surface platform = loadRgba("platform.png");
    const Surface star = loadRgba("ingame-star.png");
    const Surface player = loadRgba("player.png");
    const Surface skin = loadRgba(skinFile(0));
    ASSERT_TRUE(platform && star && player && skin);
    // The run model judges landings and the star pick-up by these sizes, not the pictures'.
    EXPECT_EQ(static_cast<float>(platform->w), track::kPlatformWidth);
    EXPECT_EQ(static_cast<float>(platform->h), track::kPlatformHeight);
    EXPECT_EQ(static_cast<float>(star->w), track::kStarSize);
    EXPECT_EQ(static_cast<float>(star->h), track::kStarSize);
    EXPECT_EQ(static_cast<float>(player->w), track::kPlayerSize);
    EXPECT_EQ(static_cast<float>(player->h), track::kPlayerSize);
    // Landing looks at the player's x and x +- 22: a neighbour 160 away must never count.
    EXPECT_LT(platform->w / 2.0 + 22.0, 160.0);
    // A platform under the player counts even with the player 21 points beyond its edge: the
    // platform is wide enough to be landed on at all.
    EXPECT_GE(platform->w, 44);
    // The star rides 50 to 65 above its platform; the player lands 35 above it with a 48-point
    // box. It must touch the player there and never from a platform 160 away.
    const double playerTop = 35 + 24;
    const double starBottomLowest = 50 - star->h / 2.0;
    EXPECT_LT(starBottomLowest, playerTop);
    EXPECT_LT(star->w / 2.0 + 24.0, 160.0);
    // The skin's soles meet the platform's top: the player's centre is 35 above the platform's.
    const double soleBelowCentre = lowestCoveredRow(skin.get()) + 1 - skin->h / 2.0;
    EXPECT_NEAR(soleBelowCentre + platform->h / 2.0, 35.0, 3.0);
}

TEST_F(AssetFiles, SkinsShareASizeAndAreDistinct) {
    std::vector<Surface> skins;
    for (int i = 0; i < kSkinCount; ++i) {
        skins.push_back(loadRgba(skinFile(i)));
        ASSERT_TRUE(skins.back()) << skinFile(i);
        EXPECT_EQ(skins.back()->w, skins.front()->w) << skinFile(i);
        EXPECT_EQ(skins.back()->h, skins.front()->h) << skinFile(i);
    }
    // Tints multiply: a skin is mostly light (so it takes the colour) and has dark details (its
    // face and outline, which stay readable in any colour).
    for (int i = 0; i < kSkinCount; ++i) {
        SCOPED_TRACE(skinFile(i));
        const SDL_Surface* s = skins[static_cast<std::size_t>(i)].get();
        EXPECT_GT(meanCoveredBrightness(s), 120.0);
        int dark = 0;
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                const Rgba p = pixelAt(s, x, y);
                dark += (p.a > 200 && p.r + p.g + p.b < 3 * 70) ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 40);
    }
    // No two skins may be near copies of each other.
    for (int a = 0; a < kSkinCount; ++a) {
        for (int b = a + 1; b < kSkinCount; ++b) {
            const SDL_Surface* p = skins[static_cast<std::size_t>(a)].get();
            const SDL_Surface* q = skins[static_cast<std::size_t>(b)].get();
            long differing = 0;
            for (int y = 0; y < p->h; ++y) {
                for (int x = 0; x < p->w; ++x) {
                    const Rgba u = pixelAt(p, x, y);
                    const Rgba v = pixelAt(q, x, y);
                    differing += (std::abs(u.a - v.a) + std::abs(u.r - v.r) > 96) ? 1 : 0;
                }
            }
            EXPECT_GT(differing, 60) << skinFile(a) << " and " << skinFile(b) << " look alike";
        }
    }
}

TEST_F(AssetFiles, TintedPicturesAreDrawnLight) {
    // The game tints these; a tint multiplies, so they must be white or light.
    for (const char* file :
         {"platform.png", "platform-glow.png", "dotted-line.png", "spark.png", "btn-main.png",
          "btn-start.png", "btn-retry.png", "btn-rank.png", "btn-shop.png", "btn-settings.png",
          "btn-moregames.png", "btn-share.png", "btn-home.png", "btn-sound.png", "btn-music.png",
          "btn-cancel-small.png", "btn-ok-small.png", "selector.png", "arrow90x90.png"}) {
        SCOPED_TRACE(file);
        const Surface s = loadRgba(file);
        ASSERT_TRUE(s);
        EXPECT_GT(meanCoveredBrightness(s.get()), 190.0);
    }
}

TEST_F(AssetFiles, SoundsDecodeWithExpectedLengths) {
    ASSERT_EQ(mpg123_init(), MPG123_OK);
    struct Expect {
        const char* file;
        double minSeconds;
        double maxSeconds;
    };
    const Expect expects[] = {
        {"thump.mp3", 0.15, 0.8}, {"tsk.mp3", 0.02, 0.2},   {"clap.mp3", 0.1, 0.6},
        {"bling1.mp3", 0.3, 1.5}, {"chiang.mp3", 0.8, 3.0}, {"bgm-1.mp3", 30.0, 120.0},
    };
    for (const auto& e : expects) {
        SCOPED_TRACE(e.file);
        const Decoded d = decodeMp3(e.file);
        ASSERT_EQ(d.rate, 44100);
        ASSERT_GT(d.channels, 0);
        EXPECT_GE(d.seconds(), e.minSeconds);
        EXPECT_LE(d.seconds(), e.maxSeconds);
        // Loud enough to be heard at the game's gains, never clipped.
        const auto peak = std::max_element(d.samples.begin(), d.samples.end(), [](auto a, auto b) {
            return std::abs(a) < std::abs(b);
        });
        EXPECT_GT(std::abs(*peak), 32768 / 8);
        EXPECT_LT(std::abs(*peak), 32767);
    }
}

TEST_F(AssetFiles, EffectsAreBalancedAtTheGameGains) {
    // Loudness as heard: the file's weighted level plus the gain the game plays it at. The
    // landing sounds, the swap tick, the star chime and the crash stay within a few decibels.
    struct Heard {
        const char* file;
        double gain;
    };
    const Heard heard[] = {{"thump.mp3", 1.0},
                           {"clap.mp3", 0.5},
                           {"tsk.mp3", 0.6},
                           {"bling1.mp3", 0.2},
                           {"chiang.mp3", 0.75}};
    std::vector<double> levels;
    for (const auto& h : heard) {
        levels.push_back(loudestRmsDb(decodeMp3(h.file)) + 20.0 * std::log10(h.gain));
    }
    const auto [low, high] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LT(*high - *low, 8.0);
    // The music sits under the effects during a run (gain 0.2 against the landings' 1.0).
    const Decoded music = decodeMp3("bgm-1.mp3");
    EXPECT_LT(loudestRmsDb(music) + 20.0 * std::log10(0.2), levels[0]);
}

// Landings alternate the thump and the clap. On a phone's small speaker the thump's sub-bass
// is gone; what is left must still be heard as well as the clap, or every other landing is
// silent. The one clap file is the soft beat (gain 0.2) and the odd landings' clap (0.5): clear
// beside the thump at 0.5, well under it at 0.2.
TEST_F(AssetFiles, TheThumpIsHeardOnAPhoneSpeakerAsWellAsTheClap) {
    const double thump = loudestRmsDb(phoneSpeaker(decodeMp3("thump.mp3"), 300.0));
    const double clap = loudestRmsDb(phoneSpeaker(decodeMp3("clap.mp3"), 300.0));
    EXPECT_GT(thump, -18.0);
    EXPECT_GT(clap + 20.0 * std::log10(0.5), thump - 4.0);
    EXPECT_LT(clap + 20.0 * std::log10(0.5), thump + 2.0);
    EXPECT_LT(clap + 20.0 * std::log10(0.2), thump - 8.0);
}

// A phone speaker plays little below 300 Hz and hisses above 4 kHz: most of each sound's energy
// lies between the two, and little of it above.
TEST_F(AssetFiles, EverySoundKeepsItsEnergyWhereAPhoneSpeakerPlaysIt) {
    for (const char* file :
         {"thump.mp3", "clap.mp3", "tsk.mp3", "bling1.mp3", "chiang.mp3", "bgm-1.mp3"}) {
        SCOPED_TRACE(file);
        const std::vector<double> sound = monoOf(decodeMp3(file));
        const double whole = energyOf(sound);
        ASSERT_GT(whole, 0.0);
        const double band = energyOf(steep(steep(sound, 300.0, true), 4000.0, false));
        const double hiss = energyOf(steep(sound, 4000.0, true));
        EXPECT_GT(band / whole, 0.5);
        EXPECT_LT(hiss / whole, 0.1);
    }
}

// During a run the music plays at 0.2: on a phone speaker it must still be there, under the
// effects. Its first start rises from near silence instead of starting at full level.
TEST_F(AssetFiles, TheMusicIsHeardAtItsRunGainAndFadesIn) {
    const std::vector<double> music = steep(monoOf(decodeMp3("bgm-1.mp3")), 300.0, true);
    const double mean = 10.0 * std::log10(energyOf(music) / static_cast<double>(music.size()));
    EXPECT_GT(mean + 20.0 * std::log10(0.2), -31.0);
    std::vector<double> levels = frameLevelsDb(monoOf(decodeMp3("bgm-1.mp3")));
    ASSERT_GT(levels.size(), 100u);
    const double first = levels.front();
    std::sort(levels.begin(), levels.end());
    EXPECT_LT(first, levels[levels.size() / 2] - 15.0);
}

// The game keeps its own beat, which speeds up level by level and starts whenever the player
// taps: music with a pulse of its own would clash with it. The loop has no sharp onsets: above
// 200 Hz, in frames of 50 ms, its level never rises by 4 dB within a tenth of a second, anywhere,
// also across the seam (a drum or a plucked note does, by 10 dB).
TEST_F(AssetFiles, TheMusicHasNoBeatOfItsOwn) {
    const std::vector<double> levels = frameLevelsDb(phoneSpeaker(decodeMp3("bgm-1.mp3"), 200.0));
    ASSERT_GT(levels.size(), 100u);
    double steepest = 0;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        double lowest = levels[k];
        for (std::size_t back = 1; back <= 2; ++back) {
            lowest = std::min(lowest, levels[(k + levels.size() - back) % levels.size()]);
        }
        steepest = std::max(steepest, levels[k] - lowest);
    }
    EXPECT_LT(steepest, 4.0) << "a sharp onset: " << steepest << " dB within 0.1 s";
}

TEST_F(AssetFiles, MusicLoopsWithoutAClick) {
    const Decoded d = decodeMp3("bgm-1.mp3");
    ASSERT_EQ(d.channels, 2);
    const std::size_t frames = d.samples.size() / 2;
    ASSERT_GT(frames, 44100u);
    // Gapless decoding gives the loop exactly: 64 s.
    EXPECT_EQ(frames, static_cast<std::size_t>(64 * 44100));
    // The step from the last sample back to the first is no bigger than steps inside the music.
    for (int c = 0; c < 2; ++c) {
        std::vector<int> steps;
        for (std::size_t i = 1; i < frames; ++i) {
            steps.push_back(std::abs(d.samples[i * 2 + c] - d.samples[(i - 1) * 2 + c]));
        }
        std::sort(steps.begin(), steps.end());
        const int typicalLarge = steps[steps.size() * 99 / 100];
        const int seam = std::abs(d.samples[c] - d.samples[(frames - 1) * 2 + c]);
        EXPECT_LE(seam, typicalLarge) << "channel " << c;
    }
}

TEST_F(AssetFiles, FontsOpenAndRenderTheGameTexts) {
    struct FontUse {
        const char* file;
        int size;
        const char* text;
    };
    const FontUse uses[] = {{"eurof35.ttf", 108, "ZUNDRA"},
                            {"eurof35.ttf", 72, "NEW BEST SCORE 0123456789 / !?"},
                            {"fonts/arial.ttf", 24, "Tap on the color of the"},
                            {"fonts/arial.ttf", 24, "platform BEFORE you land!"}};
    for (const auto& use : uses) {
        SCOPED_TRACE(use.file);
        TTF_Font* font = TTF_OpenFont((kAssets / use.file).c_str(), use.size);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        Surface text(TTF_RenderUTF8_Blended(font, use.text, SDL_Color{255, 255, 255, 255}));
        ASSERT_TRUE(text);
        EXPECT_GT(text->w, use.size);
        TTF_CloseFont(font);
        // Each font ships with its license beside it.
        fs::path license = kAssets / use.file;
        license.replace_filename(license.stem().string() + "-LICENSE.txt");
        EXPECT_TRUE(fs::exists(license)) << license;
    }
}

std::string utf8(std::uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The fonts are cut to what the game shows: the display face to its own texts, the body face to
// those and every letter of a name the leaderboard accepts.
TEST_F(AssetFiles, TheCutFontsHoldEveryCharacterTheGameCanShowInThem) {
    std::vector<std::uint32_t> texts;
    for (std::uint32_t c = 0x20; c <= 0x7E; ++c) {
        texts.push_back(c);
    }
    texts.push_back(0xB7);
    // The Greek block's three unassigned places pass the name rule, but no font draws them.
    const std::uint32_t unassigned[] = {0x38B, 0x38D, 0x3A2};
    std::vector<std::uint32_t> names;
    for (std::uint32_t c = 0x21; c < 0x2100; ++c) {
        if (DisplayName::refusal(utf8(c)).empty() &&
            std::find(std::begin(unassigned), std::end(unassigned), c) == std::end(unassigned)) {
            names.push_back(c);
        }
    }
    ASSERT_GT(names.size(), 500u);
    struct Cut {
        const char* file;
        std::vector<std::uint32_t> characters;
    };
    std::vector<std::uint32_t> body = texts;
    body.insert(body.end(), names.begin(), names.end());
    for (const Cut& cut : {Cut{"eurof35.ttf", texts}, Cut{"fonts/arial.ttf", body}}) {
        TTF_Font* font = TTF_OpenFont((kAssets / cut.file).c_str(), 24);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        int missing = 0;
        for (const std::uint32_t c : cut.characters) {
            if (TTF_GlyphIsProvided32(font, c) == 0 && ++missing <= 5) {
                ADD_FAILURE() << cut.file << " has no U+" << std::hex << c;
            }
        }
        TTF_CloseFont(font);
    }
    // Cut: a small part of the whole faces.
    EXPECT_LT(fs::file_size(kAssets / "eurof35.ttf"), 30000u);
    EXPECT_LT(fs::file_size(kAssets / "fonts/arial.ttf"), 150000u);
}

TEST_F(AssetFiles, AllFilesStayUnderThreeMegabytes) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
        if (entry.is_regular_file()) {
            total += entry.file_size();
        }
    }
    EXPECT_LT(total, 3u * 1024u * 1024u);
    EXPECT_TRUE(fs::exists(kAssets / "preview.png"));
}

} // namespace
