// The game on storage that fails: a data folder on a read-only file system, a disk that is full
// at launch, and one that fills up during play. In each the game must play on to its normal end,
// say so in one clear log line, and leave a save.db that opens with every check value passing.
// The file systems are small tmpfs mounts made inside a private mount namespace (as root, or in
// a user namespace otherwise), so nothing outside the test sees them and nothing is left mounted;
// where neither can be made the tests are skipped.
#ifdef ZUNDRA_EXE

#include "GameProcess.h"
#include "support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Exit status of a script that could not mount its file system.
constexpr int kCannotMount = 77;

// Shell steps shared by both cases: $1 the mount point, $2 the folder for results, $3 the game.
// A first launch finishes one run there, so a real save exists before the storage fails.
constexpr const char* kMountAndSeed = R"(
mount -t tmpfs -o size=8m tmpfs "$1" || exit 77
"$3" --headless --autoplay=0.3 --runs 1 --seed 1700000000 --data-dir "$1" >/dev/null 2>&1 || exit 1
)";

// The game plays runs on the failing storage, then the save is copied out for reading.
std::string playAndCopy(int runs) {
    return "\"$3\" --headless --log --autoplay=0.3 --runs " + std::to_string(runs) +
           " --seed 1700000001 --data-dir \"$1\" >\"$2/out.txt\" 2>\"$2/log.txt\"\n"
           "echo $? >\"$2/status.txt\"\n"
           "mkdir -p \"$2/save\"\n"
           "cp \"$1/save.db\" \"$2/save/\"\n"
           "if [ -e \"$1/save.db-wal\" ]; then cp \"$1/save.db-wal\" \"$2/save/\"; fi\n";
}

// Fills the file system, leaving `room` bytes free for the game to start with.
std::string fillDisk(int room) {
    const std::string keep = "\"$1/room\"";
    return "dd if=/dev/zero of=" + keep + " bs=4k count=" + std::to_string(room / 4096) +
           " 2>/dev/null\n"
           "dd if=/dev/zero of=\"$1/filler\" bs=4k 2>/dev/null\n"
           "rm " +
           keep + "\n";
}

class StorageFailure : public ::testing::Test {
protected:
    // Runs the script in a private mount namespace; false when no namespace could mount.
    bool runInNamespace(const std::string& script) {
        const fs::path mountPoint = dir_.path() / "mnt";
        fs::create_directories(mountPoint);
        fs::create_directories(results());
        std::vector<std::vector<std::string>> ways;
        if (geteuid() == 0) {
            ways.push_back({"unshare", "--mount", "--propagation", "private"});
        }
        ways.push_back({"unshare", "--user", "--map-root-user", "--mount"});
        for (std::vector<std::string> command : ways) {
            for (const std::string& arg :
                 {std::string("sh"), std::string("-c"), script, std::string("sh"),
                  mountPoint.string(), results().string(), std::string(ZUNDRA_EXE)}) {
                command.push_back(arg);
            }
            GameProcess shell(command, dir_.path() / "shell-out.txt",
                              dir_.path() / "shell-err.txt");
            if (!shell.started()) {
                continue;
            }
            const int status = shell.wait();
            if (status == kCannotMount || status == -1 || status == 127) {
                continue;
            }
            EXPECT_EQ(status, 0) << readText(dir_.path() / "shell-err.txt");
            return true;
        }
        return false;
    }

    fs::path results() const { return dir_.path() / "results"; }
    std::string log() const { return readText(results() / "log.txt"); }
    int gameStatus() const { return std::atoi(readText(results() / "status.txt").c_str()); }

    int finishedRuns() const {
        const auto lines = completeLines(readText(results() / "out.txt"));
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const auto& line) {
            return line.rfind("{\"run\":", 0) == 0;
        }));
    }

    // Error lines, each of which must be said once, not at every save.
    std::vector<std::string> errorLines() const {
        std::vector<std::string> errors;
        for (const std::string& line : completeLines(log())) {
            if (line.rfind("zundra: ", 0) == 0) {
                errors.push_back(line);
            }
        }
        return errors;
    }

    void expectEachErrorSaidOnce() const {
        const auto errors = errorLines();
        for (const std::string& line : errors) {
            EXPECT_EQ(std::count(errors.begin(), errors.end(), line), 1)
                << "said more than once: " << line;
        }
    }

    void expectSeededSaveIntact() {
        const LoadedSave save = loadSave(results() / "save" / "save.db");
        EXPECT_TRUE(save.writable);
        EXPECT_EQ(save.storedFields, 4 + DataManager::kSkinCount);
        EXPECT_EQ(save.failedChecks, 0);
        EXPECT_EQ(save.gamesPlayed, 1) << "the save from before the failure is kept as it was";
    }

    TempDir dir_;
};

TEST_F(StorageFailure, ReadOnlyDataFolderPlaysOnWithoutSaving) {
    if (!runInNamespace(std::string(kMountAndSeed) + "mount -o remount,ro \"$1\" || exit 77\n" +
                        playAndCopy(2))) {
        GTEST_SKIP() << "no private mount namespace can be made here";
    }
    EXPECT_EQ(gameStatus(), 0) << log();
    EXPECT_EQ(finishedRuns(), 2) << log();
    const std::string folder = (dir_.path() / "mnt").string();
    EXPECT_NE(log().find("cannot write in the data folder " + folder + "; playing without saving"),
              std::string::npos)
        << log();
    expectEachErrorSaidOnce();
    expectSeededSaveIntact();
}

TEST_F(StorageFailure, FullDiskAtLaunchPlaysOnWithTheSavedValues) {
    if (!runInNamespace(std::string(kMountAndSeed) + fillDisk(0) + playAndCopy(2))) {
        GTEST_SKIP() << "no private mount namespace can be made here";
    }
    EXPECT_EQ(gameStatus(), 0) << log();
    EXPECT_EQ(finishedRuns(), 2) << log();
    const std::string saveFile = (dir_.path() / "mnt" / "save.db").string();
    EXPECT_NE(log().find("cannot write " + saveFile), std::string::npos) << log();
    EXPECT_NE(log().find("the game plays on"), std::string::npos) << log();
    expectEachErrorSaidOnce();
    expectSeededSaveIntact();
}

TEST_F(StorageFailure, DiskFillingUpDuringPlayKeepsTheLastCompleteSave) {
    // Room for the journal files and a few saves; forty runs need far more.
    constexpr int kRoom = 96 * 1024;
    constexpr int kRuns = 40;
    if (!runInNamespace(std::string(kMountAndSeed) + fillDisk(kRoom) + playAndCopy(kRuns))) {
        GTEST_SKIP() << "no private mount namespace can be made here";
    }
    EXPECT_EQ(gameStatus(), 0) << log();
    EXPECT_EQ(finishedRuns(), kRuns) << log();
    const std::string saveFile = (dir_.path() / "mnt" / "save.db").string();
    EXPECT_NE(log().find("cannot write " + saveFile +
                         " (database or disk is full); changes are "
                         "kept in memory and the game plays on"),
              std::string::npos)
        << log();
    expectEachErrorSaidOnce();
    const LoadedSave save = loadSave(results() / "save" / "save.db");
    EXPECT_TRUE(save.writable);
    EXPECT_EQ(save.storedFields, 4 + DataManager::kSkinCount) << "every save on disk is whole";
    EXPECT_EQ(save.failedChecks, 0) << "every save on disk is whole";
    EXPECT_GE(save.gamesPlayed, 1);
    EXPECT_LT(save.gamesPlayed, 1 + kRuns) << "the disk was full before the last runs";
}

} // namespace

#endif
