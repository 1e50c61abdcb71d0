// Demo play through the real executable: without --data-dir it never reads nor changes the
// player's own save; it plays in a fresh folder of its own, removed at exit and named under --log.
// With --data-dir it plays in that folder, as asked.
#ifdef ZUNDRA_EXE

#include "engine/store/sqlite/KeyValueStore.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;

// Every file below the folder with its bytes.
std::map<std::string, std::string> contents(const fs::path& folder) {
    // Keys are paths relative to the folder, and subfolders get an entry of their own, so an added
    // or vanished empty folder shows up too. The folder must exist, or the iterator throws.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? readFileText(entry.path()) : "(folder)";
    }
    return files;
}

struct DemoCase {
    const char* name;
    // Arguments after the program; "@" stands for the test's folder.
    std::vector<std::string> args;
};

void PrintTo(const DemoCase& c, std::ostream* out) {
    *out << c.name;
}

class DemoPlay : public ::testing::TestWithParam<DemoCase> {
protected:
    void SetUp() override {
        fs::create_directories(realFolder());
        fs::create_directories(temporary());
        {
            // The inner block destroys the store first, so the snapshot below is not taken while
            // the test still holds the database open.
            auto store = engine::sqlite::KeyValueStore::open(realFolder() / "save.db");
            store->setInteger("dat2011", 42);
            store->flush();
        }
        // The quit at 3 seconds is what ends the InputScript case, which sets neither --seconds
        // nor --runs.
        std::ofstream(dir_.path() / "script.txt") << "0.5 tap 320 338\n3 quit\n";
        before_ = contents(realFolder());
    }

    fs::path realFolder() const { return dir_.path() / "xdg" / "zundra"; }
    fs::path temporary() const { return dir_.path() / "tmp"; }

    ProgramResult play(const std::vector<std::string>& args) const {
        std::vector<std::string> command = {ZUNDRA_EXE, "--log"};
        for (std::string arg : args) {
            // Only the first @ is replaced: @/script.txt becomes the test folder's path followed
            // by /script.txt.
            if (const std::size_t at = arg.find('@'); at != std::string::npos) {
                arg.replace(at, 1, dir_.path().string());
            }
            command.push_back(arg);
        }
        ChildOptions options{dir_.file("out.txt"), dir_.file("err.txt")};
        // With XDG_DATA_HOME set to xdg, the player's folder is the one realFolder() names, and
        // TMPDIR makes a demo's own folder appear under temporary(), where the test can see
        // whether it is gone.
        options.environment = {"HOME=" + dir_.file("home"), "XDG_DATA_HOME=" + dir_.file("xdg"),
                               "TMPDIR=" + temporary().string()};
        return runProgram(command, options);
    }

    TempDir dir_;
    std::map<std::string, std::string> before_;
};

TEST_P(DemoPlay, LeavesThePlayersOwnSaveAsItWasAndItsOwnFolderGoes) {
    const ProgramResult ran = play(GetParam().args);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(contents(realFolder()), before_) << "the player's own save was touched";
    // Only the parent is known in advance, so the match stops before the folder's own name.
    EXPECT_NE(ran.err.find("demo play: a fresh data folder " + temporary().string()),
              std::string::npos)
        << ran.err;
    EXPECT_TRUE(contents(temporary()).empty()) << "the demo's folder is removed at exit";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoPlay,
    ::testing::Values(DemoCase{"Headless", {"--headless", "--seconds", "1"}},
                      DemoCase{"BuiltInPlayer",
                               {"--headless", "--seed", "1", "--autoplay=0.9", "--runs", "1"}},
                      DemoCase{"InputScript", {"--headless", "--input", "@/script.txt"}},
                      DemoCase{"SeededClock", {"--headless", "--seed", "7", "--seconds", "1"}}),
    [](const auto& param) { return std::string(param.param.name); });

// A plain test on the parameterized fixture: it shares SetUp and play(), but GetParam() must not
// be called in it, since no parameter is set.
TEST_F(DemoPlay, PlaysInTheDataFolderItIsGiven) {
    const ProgramResult ran = play(
        {"--headless", "--seed", "1", "--autoplay=0.9", "--runs", "1", "--data-dir", "@/chosen"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(contents(realFolder()), before_);
    EXPECT_EQ(ran.err.find("demo play: a fresh data folder"), std::string::npos) << ran.err;
    const auto chosen = engine::sqlite::KeyValueStore::open(dir_.path() / "chosen" / "save.db");
    // The fallback 0 differs from the expected 1, so a save without this key fails the check too.
    EXPECT_EQ(chosen->getInteger("dat2002", 0), 1) << "the run was saved where it was asked";
}

} // namespace

#endif
