// The site's server on a port another program already serves on: scripts/serve-web says so in one
// line before it builds anything, and tests/web/serve.mjs (what it serves with) in one line
// instead of a stack, both ending with status 1.
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path& sourceRoot() {
    static const fs::path root = fs::path(ZUNDRA_ASSET_DIR).parent_path();
    return root;
}

// A listening socket on a free loopback port, closed with the object.
class Listener {
public:
    Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(fd_, 4) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~Listener() { close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

bool onPath(const std::string& program) {
    TempDir scratch;
    return runProgram({"sh", "-c", "command -v " + program}, {scratch.file("out"), {}}).status == 0;
}

struct BusyCase {
    const char* name;
    std::vector<std::string> command; // the port follows
    const char* said;                 // the start of the one line on standard error
};

void PrintTo(const BusyCase& c, std::ostream* out) {
    *out << c.name;
}

class BusyPort : public ::testing::TestWithParam<BusyCase> {};

TEST_P(BusyPort, IsSaidInOneLine) {
    const BusyCase& c = GetParam();
    if (!onPath(c.command[0])) {
        GTEST_SKIP() << c.command[0] << " is not installed here";
    }
    const Listener taken;
    ASSERT_GT(taken.port(), 0);
    TempDir scratch;
    std::vector<std::string> command = c.command;
    command.push_back(std::to_string(taken.port()));
    ChildOptions options{scratch.file("out.txt"), scratch.file("err.txt")};
    options.workingDir = sourceRoot();
    const ProgramResult ran = runProgram(command, options);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "") << "nothing was built or served";
    const std::vector<std::string> lines = completeLines(ran.err);
    ASSERT_EQ(lines.size(), 1u) << ran.err;
    EXPECT_EQ(lines[0].rfind(std::string(c.said) + std::to_string(taken.port()) +
                                 " is in use by another program",
                             0),
              0u)
        << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Servers, BusyPort,
    ::testing::Values(
        BusyCase{"ServeWeb", {"bash", "scripts/serve-web"}, "scripts/serve-web: port "},
        BusyCase{
            "ServeMjs", {"node", "tests/web/serve.mjs", "build/web/site"}, "serve.mjs: port "}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
