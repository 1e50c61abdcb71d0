// ServerProcess: a zundra-server started for a test, on a free port it reports, and an HTTP
// client for it (HttpTestClient). Stopped with SIGTERM at the end, or killed with SIGKILL by the
// test; what it wrote stays in files of a folder of its own until then.
#pragma once

#include "HttpTestClient.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <chrono>
#include <memory>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <vector>

class ServerProcess {
public:
    // launcher: the program and what goes before the arguments (a benchmark may pin it with
    // taskset, or start another build).
    explicit ServerProcess(std::vector<std::string> arguments,
                           std::vector<std::string> launcher = {ZUNDRA_SERVER_EXE})
        : process_(withProgram(std::move(arguments), std::move(launcher)),
                   {folder_.path() / "server-out.txt", folder_.path() / "server-err.txt"}) {
        if (!process_.started()) {
            throw std::runtime_error("cannot start zundra-server");
        }
        // "zundra-server: listening on http://127.0.0.1:PORT"
        const std::optional<std::string> line =
            process_.waitForOutputLine("listening on", std::chrono::seconds(60));
        const std::size_t colon = line ? line->rfind(':') : std::string::npos;
        if (colon == std::string::npos) {
            kill();
            throw std::runtime_error("zundra-server did not start: " +
                                     readFileText(folder_.path() / "server-err.txt"));
        }
        port_ = std::stoi(line->substr(colon + 1));
    }
    ~ServerProcess() {
        if (process_.kill(SIGTERM)) {
            process_.wait();
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    void kill() { process_.kill(SIGKILL); }
    int port() const { return port_; }
    pid_t pid() const { return process_.pid(); }
    std::unique_ptr<HttpTestClient> client() const {
        return std::make_unique<HttpTestClient>(port_);
    }
    // What the server wrote on standard error so far.
    std::string errors() const { return readFileText(folder_.path() / "server-err.txt"); }
    // Stops it with SIGTERM: its exit status, or nothing when it still ran after the limit
    // (it is killed then).
    std::optional<int> terminate(std::chrono::seconds limit = std::chrono::seconds(10)) {
        process_.kill(SIGTERM);
        const std::optional<int> status = process_.waitFor(limit);
        if (!status) {
            process_.kill(SIGKILL);
        }
        return status;
    }

private:
    static std::vector<std::string> withProgram(std::vector<std::string> arguments,
                                                std::vector<std::string> launcher) {
        launcher.insert(launcher.end(), {"--listen", "127.0.0.1:0"});
        launcher.insert(launcher.end(), arguments.begin(), arguments.end());
        return launcher;
    }

    TempDir folder_;
    ChildProcess process_;
    int port_ = 0;
};
