// When a waiting run goes out again, as both transports share it: the back-off doubles from the
// first retry up to the cap, a longer Retry-After wins but never passes the cap, an answer for
// the run ends the count, and a board the server answers for ends a back-off.
#include "services/kit/SubmissionRetry.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

kit::HttpResponse tooMany(double retryAfter) {
    return {429, "", retryAfter, ""};
}

TEST(SubmissionRetryTest, WaitsDoubleUpToTheCapAndAServersRetryAfterMayOnlyLengthenThem) {
    kit::SubmissionRetry retry(100ms, 1000ms);
    const kit::HttpResponse busy{503, R"({"error":{"code":"busy","message":"m"}})", 0.0, ""};
    struct Try {
        kit::HttpResponse response;
        std::chrono::milliseconds wait;
    };
    const std::vector<Try> tries = {
        {busy, 100ms},         {busy, 200ms},  {tooMany(0.05), 400ms},
        {tooMany(0.9), 900ms}, {busy, 1000ms}, {tooMany(60.0), 1000ms},
    };
    LogCapture log;
    for (std::size_t i = 0; i < tries.size(); ++i) {
        const kit::SubmissionRetry::Outcome outcome = retry.onAnswer(tries[i].response, 2);
        EXPECT_FALSE(outcome.done) << i;
        EXPECT_EQ(outcome.wait, tries[i].wait) << i;
    }
    EXPECT_EQ(log.countContaining("did not take a run (status 503); 2 wait"), 1);
    EXPECT_TRUE(retry.inBackOff());

    const std::string verdict = R"({"score":3,"level":1,"end":"wrong-color",)"
                                R"("best":{"rank":1,"name":"Ann","score":3}})";
    EXPECT_TRUE(retry.onAnswer({200, verdict, 0.0, ""}, 2).done);
    EXPECT_FALSE(retry.inBackOff());
    EXPECT_EQ(retry.onAnswer(busy, 1).wait, 100ms) << "counted afresh";
}

TEST(SubmissionRetryTest, ABoardTheServerAnswersForEndsABackOff) {
    kit::SubmissionRetry retry(100ms, 1000ms);
    EXPECT_FALSE(retry.onBoardAnswered()) << "no back-off to end";
    retry.onAnswer(kit::HttpResponse{}, 1);
    retry.onAnswer(kit::HttpResponse{}, 1);
    EXPECT_TRUE(retry.onBoardAnswered());
    EXPECT_FALSE(retry.inBackOff());
    EXPECT_EQ(retry.onAnswer(kit::HttpResponse{}, 1).wait, 100ms);
}

} // namespace
