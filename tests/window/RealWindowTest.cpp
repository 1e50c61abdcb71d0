// The game in a real window on an X server (Xvfb), started as a player starts it (no --headless),
// clicked and typed at through the X server with xdotool: the settings button is clicked, Escape
// is typed to come back. The game's own screenshots of both screens are compared with those of a
// headless run that gets the same input from its script: the same layout within a small tolerance
// (the background's drifting stars and the frame timing of a real clock differ). And F11 where no
// window manager grants full screen: the game keeps drawing for the window it has. The window's
// title, class and icon are the X server's view of them. Skips when Xvfb, xdotool or xprop is
// missing.
#ifdef ZUNDRA_EXE

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A 320 x 568 window shows the 640 x 1136 design area at half size, y down.
constexpr int kWidth = 320;
constexpr int kHeight = 568;
constexpr double kScale = 0.5;
// The start screen's settings button, in design points.
constexpr double kSettingsX = 405;
constexpr double kSettingsY = 180;
// When the input comes and when the screenshots are taken, in seconds of the game's clock: every
// screen has been fully in for seconds by then. The windowed game's clock lags the wall clock on
// a busy machine, so its input is typed once its own screenshot of that moment is written.
constexpr double kClickAt = 3.0;
constexpr double kEscapeAt = 9.0;
constexpr double kSettingsShotAt = 7.0;
constexpr double kHomeShotAt = 13.0;
constexpr double kQuitAt = 14.0;
// Blocks of 16 x 16 pixels compared by their mean color; a block differs when a channel's mean
// is off by more than kBlockTolerance, and the layouts agree when few blocks differ.
constexpr int kBlock = 16;
constexpr double kBlockTolerance = 40.0;
constexpr double kMaxDifferentBlocks = 0.05;

std::optional<std::string> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const fs::path candidate = fs::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return std::nullopt;
}

// The programs of the test: their own environment entries, standard output and error appended to
// one file.
ChildOptions appendedTo(const std::string& output, std::vector<std::string> environment = {}) {
    return {output, output, true, std::move(environment)};
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

std::optional<Image> loadPng(const fs::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded == nullptr) {
        return std::nullopt;
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr) {
        return std::nullopt;
    }
    Image image{rgb->w, rgb->h, {}};
    image.rgb.resize(static_cast<std::size_t>(rgb->w * rgb->h * 3));
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = static_cast<const unsigned char*>(rgb->pixels) + y * rgb->pitch;
        std::copy(row, row + rgb->w * 3, image.rgb.begin() + y * rgb->w * 3);
    }
    SDL_FreeSurface(rgb);
    return image;
}

// The share of 16 x 16 blocks whose mean color differs by more than the tolerance.
double differentBlocks(const Image& a, const Image& b) {
    int blocks = 0;
    int different = 0;
    for (int by = 0; by + kBlock <= a.height; by += kBlock) {
        for (int bx = 0; bx + kBlock <= a.width; bx += kBlock) {
            double sum[3] = {0, 0, 0};
            for (int y = by; y < by + kBlock; ++y) {
                for (int x = bx; x < bx + kBlock; ++x) {
                    const std::size_t at = static_cast<std::size_t>((y * a.width + x) * 3);
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += a.rgb[at + c] - b.rgb[at + c];
                    }
                }
            }
            bool off = false;
            for (double s : sum) {
                off = off || std::abs(s) / (kBlock * kBlock) > kBlockTolerance;
            }
            blocks += 1;
            different += off ? 1 : 0;
        }
    }
    return blocks == 0 ? 1.0 : static_cast<double>(different) / blocks;
}

// The value of a key of the game's desktop entry; empty when it has none.
std::string desktopEntryValue(const std::string& key) {
    std::ifstream entry(ZUNDRA_DESKTOP_ENTRY);
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return {};
}

class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = findProgram("Xvfb");
        xdotool_ = findProgram("xdotool");
        xprop_ = findProgram("xprop");
        if (!xvfb_ || !xdotool_ || !xprop_) {
            GTEST_SKIP() << "Xvfb, xdotool or xprop is not installed";
        }
    }
    // A failed run's files stay for a look.
    void TearDown() override {
        if (HasFailure()) {
            dir_.keep();
        }
    }

    std::string file(const std::string& name) const { return dir_.file(name); }

    // The screenshots and the end; the headless run also gets the click and the key.
    std::string script(const std::string& run, bool withInput) const {
        const std::string path = file(run + ".txt");
        std::ofstream out(path);
        out.setf(std::ios::fixed);
        out.precision(1);
        if (withInput) {
            out << kClickAt << " tap " << kSettingsX << ' ' << kSettingsY << '\n';
        } else {
            out << kClickAt << " screenshot " << file("click-" + run + ".png") << '\n';
        }
        out << kSettingsShotAt << " screenshot " << file("settings-" + run + ".png") << '\n';
        if (withInput) {
            out << kEscapeAt << " key escape\n";
        } else {
            out << kEscapeAt << " screenshot " << file("escape-" + run + ".png") << '\n';
        }
        out << kHomeShotAt << " screenshot " << file("home-" + run + ".png") << '\n';
        out << kQuitAt << " quit\n";
        return path;
    }

    std::vector<std::string> game(const std::string& run, bool withInput) const {
        return {ZUNDRA_EXE,
                "--data-dir",
                file(run + "-data"),
                "--seed",
                "1700000000",
                "--window",
                std::to_string(kWidth) + "x" + std::to_string(kHeight),
                "--input",
                script(run, withInput),
                "--log"};
    }

    // Runs xdotool with these arguments; its output in `out`. False when it fails.
    bool xdotool(const std::vector<std::string>& args, const std::string& display,
                 std::string* out = nullptr) const {
        return xclient(*xdotool_, args, display, out);
    }

    // Runs an X client program with these arguments; its output in `out`. False when it fails.
    bool xclient(const std::string& program, const std::vector<std::string>& args,
                 const std::string& display, std::string* out = nullptr) const {
        std::vector<std::string> full = {program};
        full.insert(full.end(), args.begin(), args.end());
        const std::string output = file("xclient.txt");
        fs::remove(output);
        ChildProcess tool(full, appendedTo(output, {"DISPLAY=" + display}));
        const std::optional<int> status = tool.waitFor(10s);
        if (out != nullptr) {
            *out = readFileText(output);
        }
        return status == 0;
    }

    // An X server of its own on a free display, without a window manager; its display name, or
    // empty when it did not start.
    std::string startXServer() {
        // Xvfb picks a free display and writes its number to the pipe.
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return {};
        }
        // The pipe's end is inherited: it is not close-on-exec.
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{*xvfb_, "-displayfd", std::to_string(pipeFds[1]), "-screen",
                                     "0", "800x1000x24", "-nolisten", "tcp"},
            appendedTo(file("xvfb.txt")));
        ::close(pipeFds[1]);
        std::string number;
        char c = 0;
        while (server_->started() && ::read(pipeFds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(pipeFds[0]);
        return number.empty() ? std::string() : ":" + number;
    }

    // True once the game has written the file (a screenshot the game takes at a moment of its own
    // clock); false when it ends or a minute passes first.
    static bool waitForFile(ChildProcess& game, const std::string& path) {
        const auto deadline = Clock::now() + 60s;
        while (!fs::exists(path)) {
            if (!game.running() || Clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    // The id of the first visible window of the process, or empty after 20 s without one.
    std::string findWindow(pid_t pid, const std::string& display) const {
        const auto deadline = Clock::now() + 20s;
        while (Clock::now() < deadline) {
            std::string found;
            if (xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)}, display,
                        &found)) {
                return found.substr(0, found.find('\n'));
            }
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }

    std::optional<std::string> xdotool_;
    std::optional<std::string> xprop_;
    std::optional<std::string> xvfb_;
    TempDir dir_;
    std::unique_ptr<ChildProcess> server_;
};

TEST_F(RealWindowTest, ClicksAndKeysThroughTheXServerShowWhatTheHeadlessRendererShows) {
    const std::string display = startXServer();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    const std::vector<std::string> windowEnv = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11",
                                                "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"};
    ChildProcess player(game("window", false), appendedTo(file("window-log.txt"), windowEnv));
    ASSERT_TRUE(player.started());

    const std::string windowId = findWindow(player.pid(), display);
    ASSERT_FALSE(windowId.empty()) << "no window appeared";

    // The title is the game's view name; the class is the one the desktop entry's StartupWMClass
    // names, which ties the running window to the entry (and its icon) on the desktop.
    std::string title;
    ASSERT_TRUE(xdotool({"getwindowname", windowId}, display, &title));
    EXPECT_EQ(title, "velastrim\n");
    const std::string windowClass = desktopEntryValue("StartupWMClass");
    ASSERT_FALSE(windowClass.empty());
    std::string sameClass;
    xdotool({"search", "--class", "^" + windowClass + "$"}, display, &sameClass);
    EXPECT_NE(sameClass.find(windowId + "\n"), std::string::npos) << sameClass;
    // Its own icon, for title bars and task bars that do not take the entry's.
    std::string icon;
    ASSERT_TRUE(xclient(*xprop_, {"-id", windowId, "_NET_WM_ICON"}, display, &icon));
    EXPECT_NE(icon.find("Icon (128 x 128)"), std::string::npos) << icon.substr(0, 80);

    ASSERT_TRUE(waitForFile(player, file("click-window.png")));
    const int x = static_cast<int>(kSettingsX * kScale);
    const int y = static_cast<int>((1136 - kSettingsY) * kScale);
    ASSERT_TRUE(xdotool(
        {"mousemove", "--window", windowId, std::to_string(x), std::to_string(y), "click", "1"},
        display));
    ASSERT_TRUE(waitForFile(player, file("escape-window.png")));
    ASSERT_TRUE(xdotool({"key", "Escape"}, display));
    ASSERT_EQ(player.waitFor(30s), 0) << "the windowed game did not end on its script";

    std::vector<std::string> headless = game("headless", true);
    headless.emplace_back("--headless");
    ChildProcess reference(headless,
                           appendedTo(file("headless-log.txt"),
                                      {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}));
    ASSERT_EQ(reference.waitFor(60s), 0);

    for (const char* screen : {"settings", "home"}) {
        SCOPED_TRACE(screen);
        const auto window = loadPng(file(std::string(screen) + "-window.png"));
        const auto offscreen = loadPng(file(std::string(screen) + "-headless.png"));
        ASSERT_TRUE(window && offscreen);
        ASSERT_EQ(window->width, kWidth);
        ASSERT_EQ(window->height, kHeight);
        ASSERT_EQ(offscreen->width, window->width);
        ASSERT_EQ(offscreen->height, window->height);
        const double different = differentBlocks(*window, *offscreen);
        std::printf("%s: %.1f %% of the blocks differ\n", screen, different * 100.0);
        EXPECT_LT(different, kMaxDifferentBlocks);
    }
    // The comparison tells the two screens apart.
    const auto settings = loadPng(file("settings-window.png"));
    const auto home = loadPng(file("home-headless.png"));
    ASSERT_TRUE(settings && home);
    const double apart = differentBlocks(*settings, *home);
    std::printf("settings against home: %.1f %% of the blocks differ\n", apart * 100.0);
    EXPECT_GT(apart, 0.2);
}

// With no window manager to grant it (as under Xvfb, or a manager that refuses), F11 leaves the
// window as it was: the game must go on drawing for that window, not for the full screen SDL
// assumed it got, and a second F11 must leave it as right as the first; so must --fullscreen.
TEST_F(RealWindowTest, F11WhereFullScreenIsRefusedKeepsDrawingForTheWindow) {
    const std::string display = startXServer();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const std::string path = file("f11.txt");
    {
        std::ofstream out(path);
        out << "4 screenshot " << file("before.png") << "\n8 screenshot " << file("once.png")
            << "\n12 screenshot " << file("twice.png") << "\n13 quit\n";
    }
    ChildProcess player(
        {ZUNDRA_EXE, "--data-dir", file("f11-data"), "--seed", "1700000000", "--window",
         std::to_string(kWidth) + "x" + std::to_string(kHeight), "--input", path, "--log"},
        appendedTo(file("f11-log.txt"), {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11",
                                         "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"}));
    ASSERT_TRUE(player.started());
    ASSERT_FALSE(findWindow(player.pid(), display).empty()) << "no window appeared";
    // Each F11 once the screenshot before it is taken, so each comes between its two shots.
    for (const char* shot : {"before.png", "once.png"}) {
        ASSERT_TRUE(waitForFile(player, file(shot))) << shot;
        ASSERT_TRUE(xdotool({"key", "F11"}, display));
    }
    ASSERT_EQ(player.waitFor(30s), 0) << "the windowed game did not end on its script";

    const auto before = loadPng(file("before.png"));
    ASSERT_TRUE(before);
    for (const char* shot : {"once.png", "twice.png"}) {
        SCOPED_TRACE(shot);
        const auto after = loadPng(file(shot));
        ASSERT_TRUE(after);
        EXPECT_EQ(after->width, kWidth);
        EXPECT_EQ(after->height, kHeight);
        if (after->width == before->width && after->height == before->height) {
            EXPECT_LT(differentBlocks(*before, *after), kMaxDifferentBlocks);
        }
    }
    EXPECT_NE(readFileText(file("f11-log.txt")).find("full screen is not available here"),
              std::string::npos);

    // Started in full screen, the same.
    {
        std::ofstream out(file("fullscreen.txt"));
        out << "3 screenshot " << file("fullscreen.png") << "\n4 quit\n";
    }
    ChildProcess fullscreen(
        {ZUNDRA_EXE, "--data-dir", file("f11-data"), "--seed", "1700000000", "--window",
         std::to_string(kWidth) + "x" + std::to_string(kHeight), "--fullscreen", "--input",
         file("fullscreen.txt"), "--log"},
        appendedTo(file("fullscreen-log.txt"), {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11",
                                                "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"}));
    ASSERT_EQ(fullscreen.waitFor(30s), 0);
    const auto started = loadPng(file("fullscreen.png"));
    ASSERT_TRUE(started);
    EXPECT_EQ(started->width, kWidth);
    EXPECT_EQ(started->height, kHeight);
}

// Over SSH, or anywhere without an X or Wayland display, no window can be seen: the game says so
// in one line, with how to play headless, and ends at once instead of playing unseen. Such a
// machine often has no sound card either: that is not worth a second line.
TEST_F(RealWindowTest, WithoutAScreenTheGameSaysSoInOneLineAndEnds) {
    if (::access("/dev/dri/card0", R_OK | W_OK) == 0) {
        GTEST_SKIP() << "this machine may show a window on its console";
    }
    ChildProcess player({ZUNDRA_EXE, "--data-dir", file("noscreen-data"), "--seconds", "30"},
                        appendedTo(file("noscreen.txt"), {"DISPLAY=", "WAYLAND_DISPLAY=",
                                                          "SDL_VIDEODRIVER=", "ALSOFT_DRIVERS="}));
    const std::optional<int> status = player.waitFor(20s);
    ASSERT_TRUE(status) << "the game played on without a screen";
    EXPECT_NE(*status, 0);
    const std::string output = readFileText(file("noscreen.txt"));
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find("--headless"), std::string::npos) << output;
}

// Without a sound card the sound libraries' own complaints stay quiet: one line says sound is off.
TEST_F(RealWindowTest, WithoutASoundCardOneLineSaysSoundIsOff) {
    const std::string display = startXServer();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    // An empty driver list: OpenAL Soft tries every backend it has, as on a player's machine.
    ChildProcess player({ZUNDRA_EXE, "--data-dir", file("sound-data"), "--seconds", "2"},
                        appendedTo(file("sound.txt"), {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11",
                                                       "ALSOFT_DRIVERS="}));
    ASSERT_EQ(player.waitFor(30s), 0);
    const std::string output = readFileText(file("sound.txt"));
    EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;
    EXPECT_EQ(output.find("AL lib"), std::string::npos) << output;
    std::istringstream lines(output);
    int aboutSound = 0;
    for (std::string line; std::getline(lines, line);) {
        aboutSound += line.find("sound") != std::string::npos ? 1 : 0;
    }
    EXPECT_LE(aboutSound, 1) << output;
}

} // namespace

#endif
