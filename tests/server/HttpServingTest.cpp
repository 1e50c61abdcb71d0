// zundra-server's HTTP face as the open internet meets it: slow and idle clients that hold no
// thread and are cut off at their deadlines, kept-alive requests answered in one write, bodies
// over the limit refused however they are framed, JSON bodies only, connection caps, the client
// address taken from a proxy's header only when the proxy is trusted, a stop that ends whatever
// the clients do, a port that is taken, and what an operator reads (options, metrics, logs).
#include "HttpTestClient.h"
#include "ServerProcess.h"

#include <atomic>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

const std::string kPlayer = "5eed5eed5eed5eed5eed5eed5eed5eed";

class HttpServingTest : public ::testing::Test {
protected:
    std::unique_ptr<ServerProcess> start(std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--store", "sqlite:" + folder.file("board.db")});
        return std::make_unique<ServerProcess>(extra);
    }
    // The program run to its end, its output in files of the test's folder.
    ProgramResult run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), ZUNDRA_SERVER_EXE);
        return runProgram(arguments, {folder.path() / "out.txt", folder.path() / "err.txt"}, 30s);
    }
    TempDir folder;
};

// Connections that send a byte every 50 ms for as long as they are open.
class Tricklers {
public:
    Tricklers(int port, const std::string& opening, int count) {
        for (int i = 0; i < count; ++i) {
            clients_.push_back(std::make_unique<HttpTestClient>(port, 100ms));
            EXPECT_TRUE(clients_.back()->connect());
            clients_.back()->send(opening);
        }
        thread_ = std::thread([this] {
            while (!done_) {
                for (auto& client : clients_) {
                    if (client->connected() && !client->send("a")) {
                        client->disconnect();
                    }
                }
                std::this_thread::sleep_for(50ms);
            }
        });
    }
    ~Tricklers() {
        done_ = true;
        thread_.join();
    }
    // How many the server has closed, waiting up to a limit for all of them.
    int closedWithin(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int closed = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            closed = 0;
            for (auto& client : clients_) {
                closed += !client->connected() ? 1 : 0;
            }
            if (closed == static_cast<int>(clients_.size())) {
                break;
            }
            std::this_thread::sleep_for(100ms);
        }
        return closed;
    }

private:
    std::vector<std::unique_ptr<HttpTestClient>> clients_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST_F(HttpServingTest, SlowClientsHoldNoThreadAndAreCutOffAtTheirDeadlines) {
    auto server = start({"--header-seconds", "2", "--body-seconds", "2"});
    // Far more slow clients than a machine has cores, some slow in their headers, some in
    // their bodies.
    Tricklers slowHeaders(server->port(), "GET /v1/health HTTP/1.1\r\nX-Slow: ", 60);
    Tricklers slowBodies(server->port(),
                         "POST /v1/me HTTP/1.1\r\nContent-Type: application/json\r\n"
                         "Content-Length: 100000\r\n\r\n{\"player\":\"",
                         60);
    HttpTestClient health(server->port(), 10s);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(health.get("/v1/health").status, 200) << "answered while they trickle";
    }
    EXPECT_EQ(slowHeaders.closedWithin(20s), 60);
    EXPECT_EQ(slowBodies.closedWithin(20s), 60);
    const std::string metrics = health.get("/metrics").body;
    EXPECT_NE(metrics.find("zundra_connection_events_total{reason=\"header-deadline\"} 60"),
              std::string::npos)
        << metrics;
    EXPECT_NE(metrics.find("zundra_connection_events_total{reason=\"body-deadline\"} 60"),
              std::string::npos);
    EXPECT_NE(server->errors().find("event=connection-closed kind=header-deadline"),
              std::string::npos);
}

// Header and body leave in one write: the whole answer is there when its first byte is, so a
// kept-alive request never waits on the client's delayed acknowledgement of a first part.
TEST_F(HttpServingTest, AKeptAliveConnectionGetsEachAnswerInOneWrite) {
    auto server = start();
    HttpTestClient client(server->port());
    ASSERT_TRUE(client.connect());
    const std::string health = "GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string me = "POST /v1/me HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                           "Content-Length: 2\r\n\r\n{}";
    for (const std::string& request : {health, me, health, me, health}) {
        ASSERT_TRUE(client.send(request));
        const std::string arrived = client.firstArrival();
        const std::size_t headEnd = arrived.find("\r\n\r\n");
        ASSERT_NE(headEnd, std::string::npos) << arrived;
        const std::size_t length = arrived.find("Content-Length: ");
        ASSERT_NE(length, std::string::npos) << arrived;
        EXPECT_EQ(arrived.size(), headEnd + 4 + std::stoul(arrived.substr(length + 16))) << arrived;
    }
    EXPECT_TRUE(client.connected()) << "the connection stays open between requests";
}

TEST_F(HttpServingTest, BodiesOverTheLimitAreRefusedHoweverTheyAreFramed) {
    auto server = start({"--max-body-bytes", "65536"});
    // Declared too large: refused on the headers, before any of the body is sent.
    HttpTestClient declared(server->port());
    ASSERT_TRUE(declared.connect());
    declared.send("POST /v1/runs HTTP/1.1\r\nContent-Type: application/json\r\n"
                  "Content-Length: 70000\r\n\r\n");
    HttpAnswer answer = declared.read();
    EXPECT_EQ(answer.status, 413);
    EXPECT_EQ(json::parse(answer.body)["error"]["code"], "too-large");

    // Chunked, with no length said: cut off once the chunks pass the limit.
    HttpTestClient chunked(server->port());
    ASSERT_TRUE(chunked.connect());
    chunked.send("POST /v1/runs HTTP/1.1\r\nContent-Type: application/json\r\n"
                 "Transfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = "2000\r\n" + std::string(0x2000, ' ') + "\r\n";
    for (int sent = 0; sent < 1024 && chunked.send(chunk); ++sent) {
    }
    answer = chunked.read();
    EXPECT_EQ(answer.status, 413);
    EXPECT_EQ(json::parse(answer.body, nullptr, false)["error"]["code"], "too-large");
    EXPECT_TRUE(chunked.closedByServer());

    // Chunked within the limit: read whole.
    HttpTestClient small(server->port());
    ASSERT_TRUE(small.connect());
    const std::string body = "{\"player\":\"" + kPlayer + "\"}";
    char rest[16];
    std::snprintf(rest, sizeof rest, "%zx", body.size() - 5);
    small.send("POST /v1/me HTTP/1.1\r\nContent-Type: application/json\r\n"
               "Transfer-Encoding: chunked\r\n\r\n5\r\n" +
               body.substr(0, 5) + "\r\n" + rest + "\r\n" + body.substr(5) + "\r\n0\r\n\r\n");
    answer = small.read();
    EXPECT_EQ(answer.status, 404) << answer.body;
    EXPECT_EQ(json::parse(answer.body)["error"]["code"], "unknown-player");
}

// A page of any site can send a "simple" cross-site request (text/plain, a form) without asking
// first; a JSON body needs the browser's preflight, which only the allowed origin passes.
TEST_F(HttpServingTest, RequestBodiesAreTakenAsJsonOnly) {
    auto server = start();
    HttpTestClient client(server->port());
    const std::string body = "{\"player\":\"" + kPlayer + "\"}";
    const struct {
        const char* type;
        int status;
    } cases[] = {
        {"text/plain", 415},
        {"text/plain;charset=UTF-8", 415},
        {"application/x-www-form-urlencoded", 415},
        {"multipart/form-data; boundary=x", 415},
        {"", 415},
        {"application/json", 404},
        {"application/json; charset=utf-8", 404},
        {"Application/JSON", 404},
    };
    for (const auto& c : cases) {
        const HttpAnswer answer = client.post("/v1/me", body, c.type);
        EXPECT_EQ(answer.status, c.status) << c.type;
        EXPECT_EQ(json::parse(answer.body)["error"]["code"],
                  c.status == 415 ? "unsupported-media-type" : "unknown-player")
            << c.type;
    }
    EXPECT_EQ(client.post("/v1/runs", body, "text/plain").status, 415);
}

TEST_F(HttpServingTest, APortInUseStopsASecondServerWithOneLine) {
    auto first = start();
    const ProgramResult second = run({"--listen", "127.0.0.1:" + std::to_string(first->port()),
                                      "--store", "sqlite:" + folder.file("other.db")});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(completeLines(second.err).size(), 1u) << second.err;
    EXPECT_NE(second.err.find("cannot listen on 127.0.0.1:" + std::to_string(first->port())),
              std::string::npos)
        << second.err;
    EXPECT_NE(second.err.find("in use"), std::string::npos) << second.err;
    EXPECT_EQ(second.out.find("listening"), std::string::npos);
    HttpTestClient client(first->port());
    EXPECT_EQ(client.get("/v1/health").status, 200);
}

TEST_F(HttpServingTest, StopsPromptlyWhateverTheClientsDo) {
    auto server = start({"--header-seconds", "60", "--idle-seconds", "60"});
    Tricklers slow(server->port(), "GET /v1/health HTTP/1.1\r\nX-Slow: ", 20);
    HttpTestClient idle(server->port());
    ASSERT_EQ(idle.get("/v1/health").status, 200);
    HttpTestClient halfway(server->port());
    ASSERT_TRUE(halfway.connect());
    halfway.send("POST /v1/me HTTP/1.1\r\nContent-Type: application/json\r\n"
                 "Content-Length: 1000\r\n\r\n{");
    EXPECT_EQ(server->terminate(10s), 0) << "SIGTERM ends it, trickling clients or not";
    EXPECT_TRUE(idle.closedByServer());
}

TEST_F(HttpServingTest, ConnectionsAreCappedPerAddressAndInAll) {
    auto server = start({"--max-connections-per-address", "3", "--max-connections", "5",
                         "--trusted-proxy", "127.0.0.3"});
    std::vector<std::unique_ptr<HttpTestClient>> open;
    const auto opened = [&](const char* from) {
        open.push_back(std::make_unique<HttpTestClient>(server->port(), 3s, from));
        return open.back()->get("/v1/health").status == 200;
    };
    const struct {
        const char* from;
        bool admitted;
    } steps[] = {
        {"127.0.0.1", true},  {"127.0.0.1", true},
        {"127.0.0.1", true},  {"127.0.0.1", false}, // a fourth from one address
        {"127.0.0.2", true},  {"127.0.0.3", true},  // five in all
        {"127.0.0.3", false}, // a trusted proxy has no cap of its own, but counts in all
        {"127.0.0.4", false},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(opened(step.from), step.admitted) << step.from << " at " << open.size();
        if (!step.admitted) {
            open.pop_back();
        }
    }
    open.front()->disconnect();
    // The server sees the close and counts the connection out.
    bool admitted = false;
    for (int tries = 0; tries < 50 && !admitted; ++tries) {
        admitted = opened("127.0.0.1");
        if (!admitted) {
            open.pop_back();
            std::this_thread::sleep_for(20ms);
        }
    }
    EXPECT_TRUE(admitted);
    EXPECT_NE(server->errors().find("event=connection-closed kind=too-many-from-address"),
              std::string::npos);
    EXPECT_NE(server->errors().find("event=overload kind=too-many-connections"), std::string::npos);
}

// Every player behind the proxy has a rate-limit bucket of their own; a header from anyone else
// changes nothing.
TEST_F(HttpServingTest, TheClientAddressComesFromAForwardedHeaderOnlyThroughATrustedProxy) {
    auto server = start({"--trusted-proxy", "127.0.0.2", "--address-queries-per-minute", "1"});
    const auto queriesAllowed = [&](const char* from, const std::string& forwarded) {
        HttpTestClient client(server->port(), 10s, from);
        int allowed = 0;
        for (int i = 0; i < 70; ++i) { // the burst is 60
            allowed += client.get("/v1/top", {{"X-Forwarded-For", forwarded}}).status == 200;
        }
        return allowed;
    };
    EXPECT_EQ(queriesAllowed("127.0.0.1", "198.51.100.7"), 60);
    EXPECT_EQ(queriesAllowed("127.0.0.1", "198.51.100.8"), 0) << "the header is not believed";
    EXPECT_EQ(queriesAllowed("127.0.0.2", "198.51.100.7"), 60);
    EXPECT_EQ(queriesAllowed("127.0.0.2", "192.0.2.1, 198.51.100.7"), 0)
        << "only what the proxy appended counts";
    EXPECT_EQ(queriesAllowed("127.0.0.2", "198.51.100.9"), 60);
}

TEST_F(HttpServingTest, OptionsStoresAndTheBoardFileAreSaidPlainly) {
    const ProgramResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--store ADDRESS"), std::string::npos);
    EXPECT_NE(help.out.find("(default: sqlite:zundra-board.db"), std::string::npos);

    const ProgramResult nosuch = run({"--store", "nosuch:x"});
    EXPECT_EQ(nosuch.status, 2);
    EXPECT_NE(nosuch.err.find("--store takes sqlite:PATH or a PostgreSQL connection string"),
              std::string::npos)
        << nosuch.err;

    // Without --store: the board is a file in the folder it starts in, and it says where.
    TempDir dir;
    ChildProcess plain(
        {ZUNDRA_SERVER_EXE, "--listen", "127.0.0.1:0"},
        {.out = dir.path() / "out.txt", .err = dir.path() / "err.txt", .workingDir = dir.path()});
    const std::optional<std::string> line = plain.waitForOutputLine("listening on", 60s);
    ASSERT_TRUE(line) << readFileText(dir.path() / "err.txt");
    const std::string out = readFileText(dir.path() / "out.txt");
    EXPECT_NE(out.find("the board is the SQLite file " + (dir.path() / "zundra-board.db").string()),
              std::string::npos)
        << out;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "zundra-board.db"));
}

TEST_F(HttpServingTest, MetricsAndLogsTellAnOperatorWhatHappened) {
    auto server = start();
    HttpTestClient client(server->port());
    EXPECT_EQ(client.get("/v1/health").status, 200);
    EXPECT_EQ(client.get("/v1/health").status, 200);
    EXPECT_EQ(client.get("/v1/top?n=0").status, 400);
    EXPECT_EQ(client.post("/v1/health", "{}").status, 405);
    EXPECT_EQ(client.post("/v1/me", "{}", "text/plain").status, 415);
    const HttpAnswer metrics = client.get("/metrics");
    ASSERT_EQ(metrics.status, 200);
    EXPECT_EQ(metrics.header("content-type"), "text/plain; version=0.0.4");
    for (const char* line : {"zundra_requests_total{endpoint=\"health\",status=\"200\"} 2\n",
                             "zundra_requests_total{endpoint=\"top\",status=\"400\"} 1\n",
                             "zundra_requests_total{endpoint=\"unknown\",status=\"405\"} 1\n",
                             "zundra_refusals_total{code=\"bad-count\"} 1\n",
                             "zundra_refusals_total{code=\"unsupported-media-type\"} 1\n",
                             "# TYPE zundra_judge_seconds histogram\n",
                             "zundra_judge_seconds_count 0\n", "zundra_judge_queue_depth 0\n",
                             "zundra_store_errors_total 0\n", "zundra_open_connections 1\n"}) {
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << metrics.body;
    }
    const std::string errors = server->errors();
    EXPECT_NE(errors.find("event=refused kind=bad-count count=1 address=127.0.0.1 status=400"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("event=refused kind=unsupported-media-type count=1 address=127.0.0.1"),
              std::string::npos)
        << errors;
}

} // namespace
