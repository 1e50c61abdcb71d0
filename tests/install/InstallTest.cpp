// `cmake --install` into a temporary prefix, as a player or packager would: the installed copy
// holds everything a desktop needs, passes the freedesktop and AppStream validators, and plays
// from its own files after the prefix is moved and with the build and source folders hidden.
#include "InstalledGame.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace install {
namespace {

namespace fs = std::filesystem;

// Every test gets a fixture of its own, and with it a fresh install in its own temporary folder,
// so a test may rename or change the prefix without disturbing the others. The install step does
// not build: the build folder must already be complete.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        const Outcome installed =
            runProgram({ZUNDRA_CMAKE, "--install", ZUNDRA_BUILD_DIR, "--prefix", prefix().string()},
                       temp_.path());
        // A fatal failure in SetUp keeps the test body from running, so a broken install is
        // reported once with the output of cmake.
        ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    }

    fs::path prefix() const { return temp_.path() / "prefix"; }

    // Hides the build and source folders behind empty file systems in a mount namespace of
    // the program's own (as root, or as a user where user namespaces are allowed).
    static std::vector<std::string> hidingTheClone() {
        // Plain unshare needs root, so the second form maps the user to root in a new user
        // namespace. Private propagation keeps the mounts from reaching the rest of the system.
        for (const std::vector<std::string>& unshare :
             {std::vector<std::string>{"unshare", "--mount", "--propagation", "private"},
              std::vector<std::string>{"unshare", "--user", "--map-root-user", "--mount",
                                       "--propagation", "private"}}) {
            std::vector<std::string> args = unshare;
            // The word after the script becomes $0, so the build folder is $1 and the source
            // folder $2; after the shift only the command to run is left. A folder that vanished
            // under the first mount is skipped. Status 97 means that a mount failed or the build's
            // cache file can still be seen.
            args.insert(args.end(),
                        {"--", "sh", "-c",
                         "for d in \"$1\" \"$2\"; do [ ! -d \"$d\" ] || mount -t tmpfs hidden "
                         "\"$d\" || exit 97; done; [ ! -e \"$1/CMakeCache.txt\" ] || exit 97; "
                         "shift 2; exec \"$@\"",
                         "sh", ZUNDRA_BUILD_DIR, ZUNDRA_SOURCE_DIR});
            // Tries the whole chain with a harmless command, so a missing tool, a refused
            // namespace or a failed mount all show as a nonzero status and the next form is tried.
            // An empty result means that none worked.
            std::vector<std::string> probe = args;
            probe.emplace_back("true");
            const TempDir scratch;
            if (runProgram(probe, scratch.path()).status == 0) {
                return args;
            }
        }
        return {};
    }

    TempDir temp_;
};

TEST_F(InstallTest, InstallsEverythingADesktopLooksFor) {
    expectInstalledGame(prefix());
}

TEST_F(InstallTest, AMovedInstallPlaysFromItsOwnFiles) {
    const fs::path moved = temp_.path() / "moved";
    // A rename leaves nothing at the old prefix, so a path fixed at install time would lead
    // nowhere. From here on prefix() names a folder that is gone.
    fs::rename(prefix(), moved);
    const Outcome run = playOneRun(program(moved), temp_.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("{\"run\":1,"), std::string::npos) << run.out;
    // A finished run alone could have used assets from elsewhere; the log line proves the folder,
    // and the newline in the search text makes the path match to its end.
    EXPECT_NE(run.err.find("assets from " + (moved / "share/zundra").string() + "\n"),
              std::string::npos)
        << run.err;
}

TEST_F(InstallTest, PlaysWithTheBuildAndSourceFoldersHidden) {
    std::vector<std::string> args = hidingTheClone();
    if (args.empty()) {
        GTEST_SKIP() << "no mount namespace can be made here";
    }
    const fs::path moved = temp_.path() / "moved";
    fs::rename(prefix(), moved);
    // The game's command goes after the wrapper's arguments, where the shell picks it up. Since
    // the shell uses exec, the status checked below is the game's own unless hiding failed.
    args.insert(args.end(), {program(moved).string(), "--headless", "--log", "--data-dir",
                             temp_.file("data"), "--seed", "1", "--autoplay=0.5", "--runs", "1"});
    const Outcome run = runProgram(args, temp_.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("{\"run\":1,"), std::string::npos) << run.out;
}

TEST_F(InstallTest, TheValidatorsAcceptTheDesktopEntryAndTheMetainfo) {
    const Outcome desktop =
        runProgram({"desktop-file-validate", desktopEntry(prefix()).string()}, temp_.path());
    EXPECT_EQ(desktop.status, 0) << desktop.out << desktop.err;
    // The validator can print warnings and still return 0, so its output must be empty too.
    EXPECT_EQ(desktop.out + desktop.err, "");
    const Outcome appstream = runProgram(
        {"appstreamcli", "validate", "--no-net", "--pedantic", metainfo(prefix()).string()},
        temp_.path());
    EXPECT_EQ(appstream.status, 0) << appstream.out << appstream.err;
}

TEST_F(InstallTest, TheDesktopEntryStartsTheInstalledProgramWithItsIcon) {
    std::map<std::string, std::string> keys;
    std::istringstream entry(readText(desktopEntry(prefix())));
    for (std::string line; std::getline(entry, line);) {
        // Splits at the first equals sign, so a value may contain more of them. Group headers and
        // blank lines have none and are passed over.
        if (const auto equals = line.find('='); equals != std::string::npos) {
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    EXPECT_EQ(keys["Name"], "Zundra");
    // Exec must be the bare program name, without a folder, so the entry holds for any prefix
    // whose program folder is on the search path.
    EXPECT_EQ(keys["Exec"], program(prefix()).filename().string());
    EXPECT_EQ(keys["StartupWMClass"], "zundra");
    for (const int size : kIconSizes) {
        const std::string theme = std::to_string(size) + "x" + std::to_string(size);
        // Icon is a theme name without folder or extension: size 48 is looked up in
        // hicolor/48x48/apps with .png added. A missing key reads as an empty string and fails
        // here.
        EXPECT_TRUE(
            fs::exists(prefix() / "share/icons/hicolor" / theme / "apps" / (keys["Icon"] + ".png")))
            << theme;
    }
}

} // namespace
} // namespace install
