// The Debian package CPack makes of this build folder: its control fields, dependencies found by
// dpkg-shlibdeps, the files it unpacks, and a headless run of the unpacked program. Installing it
// with apt in a clean Debian root is scripts/check-package's job.
#include "InstalledGame.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sstream>

namespace install {
namespace {

namespace fs = std::filesystem;

// gtest builds a new fixture for each test, so CPack runs once per TEST_F and each test has a
// package of its own.
class PackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const Outcome packed = runProgram({ZUNDRA_CPACK, "--config",
                                           std::string(ZUNDRA_BUILD_DIR) + "/CPackConfig.cmake",
                                           "-B", temp_.file("out")},
                                          temp_.path());
        // A fatal failure in SetUp keeps the test body from running, so the tests use deb_ without
        // checking it.
        ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
        for (const auto& entry : fs::directory_iterator(temp_.path() / "out")) {
            if (entry.path().extension() == ".deb") {
                // With several .deb files the last one visited wins, and directory_iterator
                // promises no order.
                deb_ = entry.path();
            }
        }
        ASSERT_FALSE(deb_.empty()) << packed.out;
    }

    std::string field(const std::string& name) const {
        const Outcome read = runProgram({"dpkg-deb", "--field", deb_.string(), name}, temp_.path());
        EXPECT_EQ(read.status, 0) << read.err;
        // Cuts the newline dpkg-deb ends with: for "games\n" the last other character is at 4, so
        // 5 are kept. Empty output gives npos, and npos + 1 wraps to 0, an empty field.
        return read.out.substr(0, read.out.find_last_not_of('\n') + 1);
    }

    TempDir temp_;
    fs::path deb_;
};

TEST_F(PackageTest, IsTheGameAndDependsOnTheLibrariesItLinks) {
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with".
    EXPECT_EQ(deb_.filename().string().rfind("zundra_" ZUNDRA_VERSION "_", 0), 0u) << deb_;
    EXPECT_EQ(field("Package"), "zundra");
    EXPECT_EQ(field("Version"), ZUNDRA_VERSION);
    EXPECT_EQ(field("Section"), "games");
    // A package's changelog starts with its own version.
    std::istringstream changelog(readText(ZUNDRA_CHANGELOG));
    std::string first;
    std::getline(changelog, first);
    EXPECT_EQ(first.rfind("zundra (" ZUNDRA_VERSION ") ", 0), 0u) << first;

    const std::string depends = field("Depends");
    // The "(>=" is part of the search: a dependency without a minimum version fails too.
    for (const char* library :
         {"libc6 (>=", "libstdc++6 (>=", "libsdl2-2.0-0 (>=", "libsdl2-image-2.0-0 (>=",
          "libsdl2-ttf-2.0-0 (>=", "libopenal1 (>=", "libmpg123-0 (>=", "libsqlite3-0 (>="}) {
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    }
    EXPECT_EQ(depends.find("-dev"), std::string::npos) << depends;
}

TEST_F(PackageTest, UnpacksTheGameUnderUsrAndItPlays) {
    const fs::path root = temp_.path() / "root";
    const Outcome unpacked =
        runProgram({"dpkg-deb", "-x", deb_.string(), root.string()}, temp_.path());
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    expectInstalledGame(root / "usr");
    const Outcome run = playOneRun(program(root / "usr"), temp_.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // The comma ends the number, so a report of run 10 would not match.
    EXPECT_NE(run.out.find("{\"run\":1,"), std::string::npos) << run.out;
}

} // namespace
} // namespace install
