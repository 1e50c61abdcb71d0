// InstalledGame: what an installed copy of the game must hold below its prefix (a `cmake
// --install` prefix, or usr/ of an unpacked package), checked file by file, and a headless run
// of its program.
#pragma once

#include "Program.h"
#include "app/GameAssets.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace install {

inline constexpr std::array<int, 9> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};

inline std::filesystem::path desktopEntry(const std::filesystem::path& prefix) {
    return prefix / "share/applications" / (std::string(ZUNDRA_APP_ID) + ".desktop");
}

inline std::filesystem::path metainfo(const std::filesystem::path& prefix) {
    return prefix / "share/metainfo" / (std::string(ZUNDRA_APP_ID) + ".metainfo.xml");
}

inline std::filesystem::path program(const std::filesystem::path& prefix) {
    return prefix / ZUNDRA_INSTALL_BINDIR / "zundra";
}

// Width and height from a PNG's header; zeros when it is not one.
inline std::pair<int, int> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    if (!in || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') {
        return {0, 0};
    }
    const auto word = [&](int at) {
        return static_cast<int>(std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
                                std::uint32_t{head[at + 2]} << 8 | std::uint32_t{head[at + 3]});
    };
    return {word(16), word(20)};
}

inline void expectInstalledGame(const std::filesystem::path& prefix) {
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::is_regular_file(program(prefix)));
    for (const std::string& file : GameAssets::files()) {
        EXPECT_TRUE(fs::is_regular_file(prefix / "share/zundra" / file)) << file;
    }
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/zundra/eurof35-LICENSE.txt"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/zundra/fonts/arial-LICENSE.txt"));
    EXPECT_FALSE(fs::exists(prefix / "share/zundra/preview.png"))
        << "the contact sheet is not for players";
    EXPECT_TRUE(fs::is_regular_file(desktopEntry(prefix)));
    EXPECT_TRUE(fs::is_regular_file(metainfo(prefix)));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/man/man6/zundra.6.gz"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/doc/zundra/copyright"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/doc/zundra/changelog.gz"));
    for (const int size : kIconSizes) {
        const std::string theme = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(pngSize(prefix / "share/icons/hicolor" / theme / "apps/zundra.png"),
                  std::make_pair(size, size))
            << theme;
    }
}

// One headless run of the built-in player; the run's line and where the assets came from.
inline Outcome playOneRun(const std::filesystem::path& exe, const std::filesystem::path& scratch) {
    return runProgram({exe.string(), "--headless", "--log", "--data-dir",
                       (scratch / "data").string(), "--seed", "1", "--autoplay=0.5", "--runs", "1"},
                      scratch);
}

} // namespace install
