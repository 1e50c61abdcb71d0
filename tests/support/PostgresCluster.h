// PostgresCluster: a throwaway PostgreSQL 15 cluster for one test program: made by initdb in a
// fresh temp folder, listening only on a Unix socket in that folder (no TCP port at all), and
// removed with the folder at the end. PostgreSQL refuses to run as root, so when the tests run as
// root the cluster runs as the unprivileged user nobody (setpriv), owning its folder.
#pragma once

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

class PostgresCluster {
public:
    static constexpr const char* kBinaries = "/usr/lib/postgresql/15/bin";
    static constexpr uid_t kNobody = 65534;

    static bool available() { return std::filesystem::exists(std::string(kBinaries) + "/initdb"); }
    // CI sets ZUNDRA_REQUIRE_POSTGRES, so a missing server fails the tests instead of skipping.
    static bool required() { return std::getenv("ZUNDRA_REQUIRE_POSTGRES") != nullptr; }

    // Durable: fsync as a deployment has it (benchmarks); else off, which tests do not need.
    explicit PostgresCluster(bool durable = false) {
        if (geteuid() == 0 && chown(folder_.path().c_str(), kNobody, kNobody) != 0) {
            throw std::runtime_error("cannot hand the cluster folder to nobody");
        }
        run({bin("initdb"), "-D", folder_.file("data"), "-U", "zundra", "-A", "trust", "--no-sync",
             "-E", "UTF8", "--locale=C"},
            folder_.file("initdb.log"));
        options_ = "-c listen_addresses= -k " + folder_.path().string() +
                   (durable ? "" : " -c fsync=off") + " -c max_connections=200";
        start();
    }

    ~PostgresCluster() {
        if (started_) {
            try {
                stop();
            } catch (const std::exception&) {
                // The folder goes all the same; a server left behind has lost its files.
            }
        }
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // The server stopped at once, as a crash or an outage would; and started again.
    void stop() {
        run({bin("pg_ctl"), "-D", folder_.file("data"), "-m", "immediate", "-w", "stop"},
            folder_.file("pg_ctl.log"));
        started_ = false;
    }
    void start() {
        run({bin("pg_ctl"), "-D", folder_.file("data"), "-l", folder_.file("server.log"), "-w",
             "-t", "60", "-o", options_, "start"},
            folder_.file("pg_ctl.log"));
        started_ = true;
    }

    // A libpq address of the named database.
    std::string address(const std::string& database = "postgres") const {
        return "host=" + folder_.path().string() + " user=zundra dbname=" + database;
    }

private:
    static std::string bin(const char* name) { return std::string(kBinaries) + "/" + name; }

    // Runs the command as the cluster's user, output to the log file; throws when it fails.
    void run(std::vector<std::string> command, const std::string& logFile) const {
        if (geteuid() == 0) {
            command.insert(command.begin(),
                           {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
        }
        ChildProcess program(command, {logFile, logFile, true});
        if (program.wait() != 0) {
            throw std::runtime_error(command[0] + " failed; see " + logFile);
        }
    }

    TempDir folder_;
    std::string options_;
    bool started_ = false;
};
