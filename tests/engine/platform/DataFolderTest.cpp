/*
 * Checks how the folder for saved data is chosen and made ready. The first test drives
 * DataFolder::locate through the process environment, which scoped objects change and put back, so
 * its results do not depend on the machine. The other two call DataFolder::prepare on real paths
 * under a temporary folder and compare both the returned result and the captured error lines.
 */
#include "engine/platform/DataFolder.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace engine {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the variable changes, because the pointer from getenv may
        // not survive setenv or unsetenv.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept and the destructor uses it again, so the name must outlive the
    // object, as string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, TheOptionWinsThenXdgThenHome) {
    const ScopedEnv home("HOME", "/home/player");
    {
        const ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
        EXPECT_EQ(DataFolder::locate("/my/dir", "someapp"), "/my/dir");
        EXPECT_EQ(DataFolder::locate("", "someapp"), "/xdg/data/someapp");
    }
    {
        const ScopedEnv xdg("XDG_DATA_HOME", "relative/not/allowed");
        EXPECT_EQ(DataFolder::locate("", "someapp"), "/home/player/.local/share/someapp");
    }
    const ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DataFolder::locate("", "someapp"), "/home/player/.local/share/someapp");
}

TEST(DataFolder, CreatesAMissingFolder) {
    TempDir dir;
    const std::string wanted = dir.file("a/b/someapp");
    LogCapture errors(LogLevel::Error);
    const auto result = DataFolder::prepare(wanted, "someapp");
    EXPECT_EQ(result.path, wanted);
    EXPECT_TRUE(result.writable);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));
    EXPECT_TRUE(std::filesystem::is_empty(wanted)) << "the write probe is cleaned up";
    EXPECT_TRUE(errors.lines().empty());
}

TEST(DataFolder, AnUnwritableFolderIsReportedInOneLine) {
    TempDir dir;
    // A plain file stands where a parent folder is needed, so creation fails even for root, whom
    // permission bits would not stop.
    std::ofstream(dir.file("plain-file")) << "x";
    LogCapture errors(LogLevel::Error);
    const auto result = DataFolder::prepare(dir.file("plain-file/someapp"), "someapp");
    EXPECT_FALSE(result.writable);
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find("plain-file/someapp"), std::string::npos) << errors.lines()[0];
    EXPECT_NE(errors.lines()[0].find("without saving"), std::string::npos) << errors.lines()[0];
}

} // namespace
} // namespace engine
