/*
 * Checks which addresses may be opened and how the opener program is started with them. The first
 * suite is a plain table of addresses put to the filter. The second swaps the opener for a small
 * shell script that records its arguments, then reads that record to see what really reached a
 * child process. The opener runs on its own, so those tests poll for the record and for the
 * child's end instead of expecting them at once.
 */
#include "engine/platform/UrlOpener.h"

#include "support/ParamName.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace engine {
namespace {

struct UrlCase {
    const char* url;
    bool allowed;
};

// Serves both as test name and as failure text. The prefix keeps the name from being empty for the
// empty address.
std::string describe(const UrlCase& c) {
    return std::string(c.allowed ? "allowed_" : "refused_") + paramName(c.url);
}

void PrintTo(const UrlCase& c, std::ostream* out) {
    *out << describe(c);
}

class UrlOpenerAllowed : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlOpenerAllowed, OnlyWellFormedWebAddresses) {
    EXPECT_EQ(UrlOpener::isAllowedUrl(GetParam().url), GetParam().allowed) << GetParam().url;
}

// The scheme matches in any case, and shell characters are allowed because the address is passed
// as an argument, not as shell text. Refused are other schemes, a missing host, a user name,
// spaces, control or non-ASCII bytes, an empty or oversized port and a host that starts with a
// dash.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlOpenerAllowed,
    ::testing::Values(
        UrlCase{"https://example.com", true}, UrlCase{"http://example.com/", true},
        UrlCase{"HTTPS://Example.COM/path?q=1&r=2#top", true},
        UrlCase{"https://play.example.com:8443/store/apps/details?id=a.b", true},
        UrlCase{"https://[2001:db8::1]:8080/x", true},
        UrlCase{"https://example.com/a;b$(c)`d`|e'f\"g", true},
        UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
        UrlCase{"data:text/html,hi", false}, UrlCase{"ftp://example.com", false},
        UrlCase{"mailto:a@example.com", false}, UrlCase{"http:example.com", false},
        UrlCase{"https://", false}, UrlCase{"https:///path", false},
        UrlCase{"https://user:pw@example.com/", false}, UrlCase{"https://exa mple.com", false},
        UrlCase{"https://example.com/\npath", false}, UrlCase{"https://example.com/\x7f", false},
        UrlCase{"https://example.com/\xC3\xA9", false}, UrlCase{"https://example.com:/", false},
        UrlCase{"https://example.com:99999999/", false}, UrlCase{"https://-oProxy=x/", false},
        UrlCase{" https://example.com", false}, UrlCase{"", false}),
    [](const auto& c) { return describe(c.param); });

// Puts a recorder in place of xdg-open: it writes its argument count and arguments to a file.
class UrlOpenerSpawn : public ::testing::Test {
protected:
    void SetUp() override {
        record = dir.path() / "args.txt";
        const auto script = dir.path() / "fake-opener";
        // The script writes to a second name and renames it, so a reader that sees the record
        // finds it complete. The stream must be closed before the script is run, as Linux refuses
        // to execute a file still open for writing.
        std::ofstream(script)
            << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$ZUNDRA_URL_RECORD.tmp\"\n"
               "mv \"$ZUNDRA_URL_RECORD.tmp\" \"$ZUNDRA_URL_RECORD\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // The child inherits the environment, which is how the script learns where to write.
        setenv("ZUNDRA_URL_RECORD", record.c_str(), 1);
        UrlOpener::setProgram(script.string());
    }
    void TearDown() override {
        // The program is set for the whole process, so it has to be put back for later tests.
        UrlOpener::setProgram("xdg-open");
        unsetenv("ZUNDRA_URL_RECORD");
    }

    std::string waitForRecord() {
        // Waits up to 500 times 10 ms, about 5 seconds. If no record appears the result is an
        // empty string, which fails the comparison in the caller.
        for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // True once this process has no child left, running or zombie (WNOWAIT steals nothing).
    static bool noChildrenLeft() {
        for (int i = 0; i < 500; ++i) {
            siginfo_t info{};
            // With WNOHANG the call returns 0 while a child runs or waits to be reaped; only
            // ECHILD means none is left.
            if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TempDir dir;
    std::filesystem::path record;
};

TEST_F(UrlOpenerSpawn, ShellCharactersArriveAsOneArgument) {
    // ${IFS} would act as a space in a shell, where a real space would get the address refused.
    const std::string url = "https://example.com/a;touch${IFS}pwned|b&c`d`$(e)'f\"g<h>i";
    ASSERT_TRUE(UrlOpener::openUrl(url));
    EXPECT_EQ(waitForRecord(), "1\n" + url + "\n");
    // Had a shell run the text, touch would have left this file in the working folder.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_TRUE(noChildrenLeft()) << "the opener was not reaped";
}

TEST_F(UrlOpenerSpawn, RefusedAddressesStartNothing) {
    EXPECT_FALSE(UrlOpener::openUrl("file:///etc/passwd"));
    EXPECT_FALSE(UrlOpener::openUrl("javascript:alert(1)"));
    EXPECT_FALSE(UrlOpener::openUrl("https://example.com/\n--help"));
    // Gives a wrongly started opener time to write its record before the check that there is none.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(UrlOpenerSpawn, AMissingOpenerIsReportedNotFatal) {
    UrlOpener::setProgram("zundra-no-such-opener");
    // The address itself is allowed, so false here comes from the failed start.
    EXPECT_FALSE(UrlOpener::openUrl("https://example.com"));
}

} // namespace
} // namespace engine
