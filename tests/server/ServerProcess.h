// ServerProcess: a zundra-server started for a test, on a free port it reports, and an HTTP
// client for it. Stopped with SIGTERM at the end, or killed with SIGKILL by the test.
#pragma once

#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> arguments) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            throw std::runtime_error("no pipe");
        }
        arguments.insert(arguments.begin(), {ZUNDRA_SERVER_EXE, "--listen", "127.0.0.1:0"});
        std::vector<char*> argv;
        for (std::string& part : arguments) {
            argv.push_back(part.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        if (spawned != 0) {
            close(pipeFds[0]);
            throw std::runtime_error("cannot start zundra-server");
        }
        // "zundra-server: listening on http://127.0.0.1:PORT"
        FILE* out = fdopen(pipeFds[0], "r");
        char line[256] = {};
        const bool read = std::fgets(line, sizeof line, out) != nullptr;
        std::fclose(out);
        const std::string text = read ? line : "";
        const std::size_t colon = text.rfind(':');
        if (text.find("listening on") == std::string::npos || colon == std::string::npos) {
            kill();
            throw std::runtime_error("zundra-server did not start: " + text);
        }
        port_ = std::stoi(text.substr(colon + 1));
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    int port() const { return port_; }
    std::unique_ptr<httplib::Client> client() const {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client->set_read_timeout(30, 0);
        return client;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};
