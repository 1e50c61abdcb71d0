// ServerProcess: a zundra-server started for a test, on a free port it reports, and an HTTP
// client for it. Stopped with SIGTERM at the end, or killed with SIGKILL by the test; what it
// wrote stays in files of a folder of its own until then.
#pragma once

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <chrono>
#include <httplib.h>
#include <memory>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <vector>

class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> arguments)
        : process_(withProgram(std::move(arguments)),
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
    std::unique_ptr<httplib::Client> client() const {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client->set_read_timeout(30, 0);
        return client;
    }

private:
    static std::vector<std::string> withProgram(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {ZUNDRA_SERVER_EXE, "--listen", "127.0.0.1:0"});
        return arguments;
    }

    TempDir folder_;
    ChildProcess process_;
    int port_ = 0;
};
