// The HTTP layer on its own, in this process: an answer may come from another thread later, a
// handler that drops its request or throws still gets the client an answer, and the server goes
// on serving.
#include "server/http/HttpServer.h"

#include "HttpTestClient.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

HttpResponse answer(int status, std::string body = "{}") {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

TEST(HttpServerTest, EveryRequestIsAnsweredWhateverItsHandlerDoes) {
    std::vector<std::thread> later;
    HttpServer server({}, {[&later](HttpRequest request, HttpReply reply) {
                               if (request.path == "/later") {
                                   later.emplace_back([reply] {
                                       std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                       reply(answer(200, "{\"later\":true}"));
                                   });
                               } else if (request.path == "/dropped") {
                                   return; // the reply goes unused
                               } else if (request.path == "/throws") {
                                   throw std::runtime_error("a handler's fault");
                               } else {
                                   reply(answer(200));
                                   reply(answer(500)); // a second answer is ignored
                               }
                           },
                           [](int status) { return answer(status, "{\"refused\":true}"); },
                           {}});
    ASSERT_EQ(server.listen("127.0.0.1", 0), "");
    std::thread serving([&server] { server.run(2); });
    HttpTestClient client(server.port());
    const struct {
        const char* path;
        int status;
        const char* body;
    } cases[] = {
        {"/plain", 200, "{}"},
        {"/later", 200, "{\"later\":true}"},
        {"/dropped", 503, "{\"refused\":true}"},
        {"/throws", 500, "{\"refused\":true}"},
        {"/plain", 200, "{}"},
    };
    for (const auto& c : cases) {
        const HttpAnswer got = client.get(c.path);
        EXPECT_EQ(got.status, c.status) << c.path;
        EXPECT_EQ(got.body, c.body) << c.path;
        EXPECT_EQ(got.header("cache-control"), "no-store") << c.path;
    }
    EXPECT_TRUE(client.connected()) << "one kept-alive connection throughout";
    server.stop();
    serving.join();
    for (std::thread& thread : later) {
        thread.join();
    }
}

} // namespace
