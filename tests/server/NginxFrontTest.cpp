// The shipped nginx site (packaging/nginx) in front of two servers on one PostgreSQL, as a
// deployment has it: the real nginx with the site's own files, only its names, ports and
// certificate put in. The game's leaderboard client plays its runs through it, a TLS client that
// trusts only the site's certificate reads and sends runs, plain HTTP is sent to HTTPS, every
// player is known to the servers by their own address (never by what they write in a header),
// and nginx's own refusals speak the API's JSON.
#include "BoardRequests.h"
#include "BoardStores.h"
#include "GameBoardClient.h"
#include "ReplayMaker.h"
#include "ServerProcess.h"
#include "TlsTestClient.h"
#include "engine/store/memory/KeyValueStore.h"

#include <fstream>
#include <netinet/in.h>
#include <regex>

namespace {

using namespace std::chrono_literals;

constexpr const char* kNginx = "/usr/sbin/nginx";
const std::string kPlayer = "5eed5eed5eed5eed5eed5eed5eed5eed";

// A port free at the moment of asking.
int freePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

// The file with each of the texts replaced; a text that is not there fails the test, so the
// shipped file and this test cannot drift apart unseen.
std::string withReplaced(const std::string& file,
                         const std::vector<std::pair<std::string, std::string>>& changes) {
    std::string text = readFileText(file);
    for (const auto& [from, to] : changes) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from << " is not in " << file;
        if (at != std::string::npos) {
            text.replace(at, from.size(), to);
        }
    }
    return text;
}

class NginxFrontTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        const bool present = PostgresCluster::available() && std::filesystem::exists(kNginx);
        if (!present && PostgresCluster::required()) {
            FAIL() << "PostgreSQL 15 and nginx are required here (scripts/setup installs them)";
        }
        if (!present) {
            GTEST_SKIP() << "PostgreSQL 15 or nginx is not installed (scripts/setup installs them)";
        }
    }

    // The site and its locations as shipped, with this test's names, ports and certificate, and
    // a plain listener on the same locations for the game's client (which trusts only the
    // system's certificates).
    void startNginx(int first, int second) {
        const std::string site = std::string(ZUNDRA_SOURCE_DIR) + "/packaging/nginx/";
        const std::filesystem::path dir = folder.path();
        const ProgramResult made = runProgram(
            {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
             "-nodes", "-days", "2", "-subj", "/CN=localhost", "-addext",
             "subjectAltName=DNS:localhost", "-keyout", dir / "key.pem", "-out", dir / "cert.pem"},
            {dir / "openssl.txt", dir / "openssl.txt"}, 60s);
        ASSERT_EQ(made.status, 0) << readFileText(dir / "openssl.txt");
        const std::string locations = dir / "locations.conf";
        std::ofstream(locations) << readFileText(site + "zundra-board-locations.conf");
        std::ofstream(dir / "site.conf") << withReplaced(
            site + "zundra-board.conf",
            {{"server 127.0.0.1:8081", "server 127.0.0.1:" + std::to_string(first)},
             {"server 127.0.0.1:8082", "server 127.0.0.1:" + std::to_string(second)},
             {"    listen 80;\n    listen [::]:80;\n",
              "    listen 127.0.0.1:" + std::to_string(redirectPort) + ";\n"},
             {"    listen 443 ssl http2;\n    listen [::]:443 ssl http2;\n",
              "    listen 127.0.0.1:" + std::to_string(tlsPort) + " ssl http2;\n"},
             {"server_name board.example.org;\n    return", "server_name localhost;\n    return"},
             {"server_name board.example.org;\n\n", "server_name localhost;\n\n"},
             {"/etc/letsencrypt/live/board.example.org/fullchain.pem", dir / "cert.pem"},
             {"/etc/letsencrypt/live/board.example.org/privkey.pem", dir / "key.pem"},
             {"include /etc/nginx/snippets/zundra-board-locations.conf;",
              "include " + locations + ";"}});
        const std::string prefix = dir.string() + "/";
        std::ofstream(dir / "nginx.conf")
            << (geteuid() == 0 ? "user root;\n" : "") << "daemon off;\nworker_processes 1;\n"
            << "pid " << prefix << "nginx.pid;\nerror_log " << prefix << "error.log;\n"
            << "events { worker_connections 256; }\nhttp {\n"
            << "  access_log " << prefix << "access.log;\n"
            << "  client_body_temp_path " << prefix << "body;\n"
            << "  proxy_temp_path " << prefix << "proxy;\n"
            << "  fastcgi_temp_path " << prefix << "fastcgi;\n"
            << "  uwsgi_temp_path " << prefix << "uwsgi;\n"
            << "  scgi_temp_path " << prefix << "scgi;\n"
            << "  include " << prefix << "site.conf;\n"
            << "  server { listen 127.0.0.1:" << plainPort << "; include " << locations << "; }\n"
            << "}\n";
        nginx = std::make_unique<ChildProcess>(
            std::vector<std::string>{kNginx, "-p", prefix, "-c", prefix + "nginx.conf"},
            ChildProcess::Options{dir / "nginx-out.txt", dir / "nginx-out.txt"});
        HttpTestClient probe(plainPort, 100ms);
        for (int i = 0; i < 200 && !probe.connect(); ++i) {
            ASSERT_TRUE(nginx->running())
                << readFileText(dir / "nginx-out.txt") << readFileText(dir / "error.log");
            std::this_thread::sleep_for(25ms);
        }
        ASSERT_TRUE(probe.connected()) << readFileText(dir / "error.log");
    }
    void TearDown() override {
        if (nginx) {
            nginx->kill(SIGQUIT);
            if (!nginx->waitFor(10s)) {
                nginx->kill();
            }
        }
    }

    TempDir folder;
    int tlsPort = freePort();
    int redirectPort = freePort();
    int plainPort = freePort();
    std::unique_ptr<ChildProcess> nginx;
};

TEST_P(NginxFrontTest, TheGamePlaysThroughItOnTwoServersAndOneDatabase) {
    PostgresCluster cluster;
    const std::vector<std::string> options = {"--store", cluster.address(), "--trusted-proxy",
                                              "127.0.0.1"};
    ServerProcess first(options);
    ServerProcess second(options);
    startNginx(first.port(), second.port());
    if (HasFatalFailure()) {
        return;
    }
    const std::vector<MadeRun> runs = makeRuns(6, 31);

    // The game's own client sends its runs and reads the board the panel shows.
    engine::KeyValueStore::install(std::make_unique<engine::memory::KeyValueStore>());
    {
        auto board = gameBoardClient("http://127.0.0.1:" + std::to_string(plainPort));
        int best = 0;
        for (int i = 0; i < 4; ++i) {
            board->submit(kPlayer, runs[static_cast<std::size_t>(i)].replay.encode());
            best = std::max(best, runs[static_cast<std::size_t>(i)].score);
        }
        ASSERT_TRUE(pumpUntil([&] { return board->waiting() == 0; }));
        const std::optional<protocol::Board> shown = fetchBoard(*board, kPlayer);
        ASSERT_TRUE(shown && shown->own);
        EXPECT_EQ(shown->own->score, best);
        EXPECT_EQ(shown->own->rank, 1);
    }
    engine::KeyValueStore::install(nullptr);

    // Over TLS, with the site's certificate the only one trusted.
    TlsTestClient tls(tlsPort, "localhost", (folder.path() / "cert.pem").string());
    const HttpAnswer sent = tls.request("POST", "/v1/runs", runBody(2, runs[4].replay).dump());
    ASSERT_EQ(sent.status, 200) << tls.failure() << sent.body;
    EXPECT_EQ(json::parse(sent.body)["score"], runs[4].score);
    const HttpAnswer top = tls.request("GET", "/v1/top?n=10");
    ASSERT_EQ(top.status, 200) << tls.failure();
    EXPECT_EQ(json::parse(top.body)["entries"].size(), 2u);
    EXPECT_NE(top.header("strict-transport-security").find("max-age="), std::string::npos);
    TlsTestClient stranger(tlsPort, "board.example.org", (folder.path() / "cert.pem").string());
    EXPECT_FALSE(stranger.request("GET", "/v1/health")) << "a certificate for another name";

    HttpTestClient plain(redirectPort);
    const HttpAnswer redirected = plain.get("/v1/top");
    EXPECT_EQ(redirected.status, 301);
    EXPECT_EQ(redirected.header("location"),
              "https://localhost/v1/top"); // the site's own name

    // Each player is known by the address nginx was reached from, whatever they write.
    HttpTestClient player(plainPort, 10s, "127.0.0.2");
    const HttpAnswer refused =
        player.post("/v1/runs", runBody(3, runs[5].replay, "bad\tname").dump(), "application/json",
                    {{"X-Forwarded-For", "203.0.113.9"}});
    EXPECT_EQ(refused.status, 400);
    const std::string logged = first.errors() + second.errors();
    EXPECT_NE(logged.find("kind=bad-name count=1 address=127.0.0.2 "), std::string::npos) << logged;
    EXPECT_EQ(logged.find("203.0.113.9"), std::string::npos) << logged;

    // Both servers took a share of the runs.
    for (ServerProcess* server : {&first, &second}) {
        const std::string metrics = server->client()->get("/metrics").body;
        EXPECT_TRUE(
            std::regex_search(metrics, std::regex("zundra_requests_total\\{endpoint=\"runs\","
                                                  "status=\"200\"\\} [1-9]")))
            << metrics;
    }

    // nginx's own refusals in the API's words, and the servers' metrics never shown outside.
    HttpTestClient direct(plainPort);
    const HttpAnswer tooLarge =
        direct.post("/v1/runs", std::string(400 * 1024, ' '), "application/json");
    EXPECT_EQ(tooLarge.status, 413);
    EXPECT_EQ(json::parse(tooLarge.body, nullptr, false)["error"]["code"], "too-large")
        << tooLarge.body;
    EXPECT_EQ(direct.get("/metrics").status, 404);
}

INSTANTIATE_TEST_SUITE_P(Stores, NginxFrontTest, ::testing::Values(StoreKind::Postgres),
                         storeKindName);

} // namespace
