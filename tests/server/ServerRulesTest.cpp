// The server's small rules: display names, player ids, request bodies, rate limits.
#include "data/DisplayName.h"
#include "server/PlayerId.h"
#include "server/RateLimiter.h"
#include "server/RequestJson.h"
#include "server/ServerOptions.h"

#include <gtest/gtest.h>

namespace {

// DisplayName::refusal answers with an empty string for a name it accepts and with a reason
// otherwise, so both tables are checked through its one return value.
TEST(DisplayNameTest, ShowsLettersDigitsAndAFewMarksOnly) {
    // Length is counted in characters, not bytes. "sixteen chars ok" sits exactly on the limit of
    // 16, and "seventeen chars!!" in the next table is one past it.
    for (const char* good :
         {"Ada", "ZOZ 99", "Zoë-Åsa", "Ωmega", "Дмитрий", "x_y.z's!?#&()", "sixteen chars ok"}) {
        EXPECT_EQ(DisplayName::refusal(good), "") << good;
    }
    // A null why means that some reason must be given but its wording is not pinned. The literals
    // split after a hex escape are split on purpose: \x takes as many hex digits as follow, so the
    // e of "evil" or a following b would otherwise be read as part of the byte.
    const struct {
        const char* name;
        const char* why;
    } bad[] = {
        {"", "the name is empty"},
        {" Ada", "the name has a space at its start or two in a row"},
        {"Ada  Lovelace", "the name has a space at its start or two in a row"},
        {"Ada ", "the name ends with a space"},
        {"seventeen chars!!", "the name is longer than 16 characters"},
        {"Ada\n", nullptr},
        {"Ada\t1", nullptr},
        {"a\xE2\x80\xAE"
         "evil",
         nullptr}, // right-to-left override
        {"a\xE2\x81\xA6"
         "b",
         nullptr}, // left-to-right isolate
        {"a\xE2\x80\x8B"
         "b",
         nullptr},              // zero-width space
        {"e\xCC\x81", nullptr}, // combining acute accent
        {"<script>", nullptr},
        {"a\xC3", "the name is not valid UTF-8"},            // cut short
        {"\xC0\xAF", "the name is not valid UTF-8"},         // overlong '/'
        {"\xED\xA0\x80", "the name is not valid UTF-8"},     // a surrogate
        {"\xF4\x90\x80\x80", "the name is not valid UTF-8"}, // beyond U+10FFFF
    };
    for (const auto& c : bad) {
        const std::string why = DisplayName::refusal(c.name);
        // Checked for each row, since a row with a null why has no other check.
        EXPECT_FALSE(why.empty()) << c.name;
        if (c.why != nullptr) {
            EXPECT_EQ(why, c.why) << c.name;
        }
    }
}

TEST(PlayerIdTest, OnlyThirtyTwoLowercaseHexDigitsAreAnIdAndOnlyTheirHashIsKept) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    const std::optional<std::string> hash = PlayerId::hashOf(id);
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->size(), 64u);
    // The readable id must not appear inside the value that is kept.
    EXPECT_EQ(hash->find(id), std::string::npos);
    // The same id must give the same hash every time, or a returning player could not be matched
    // with what was kept.
    EXPECT_EQ(*hash, *PlayerId::hashOf(id));
    // This id differs from the first in its last digit alone, e for f.
    EXPECT_NE(*hash, *PlayerId::hashOf("0123456789abcdef0123456789abcdee"));
    // In order: empty, 31 digits, capital letters, 33 digits, and the right length with a g, which
    // is no hex digit.
    for (const char* bad :
         {"", "0123456789abcdef0123456789abcde", "0123456789ABCDEF0123456789abcdef",
          "0123456789abcdef0123456789abcdef0", "0123456789abcdef0123456789abcdeg"}) {
        EXPECT_FALSE(PlayerId::hashOf(bad)) << bad;
    }
}

TEST(RequestJsonTest, TakesOneFlatObjectOnly) {
    EXPECT_TRUE(RequestJson::parseObject(R"({"player":"x","radius":3})"));
    EXPECT_TRUE(RequestJson::parseObject(R"({"list":[1,2]})"));
    // Valid JSON is refused too when its top level is an array or a string, or when objects nest
    // as deep as a, b, c. An array of numbers inside the object, as above, is still fine.
    for (const std::string& bad : {std::string("[1]"), std::string("\"text\""), std::string("{"),
                                   std::string(R"({"a":{"b":{"c":1}}})"), std::string("")}) {
        EXPECT_FALSE(RequestJson::parseObject(bad)) << bad;
    }
    // Deep nesting is refused before anything is built.
    EXPECT_FALSE(RequestJson::parseObject("{\"a\":" + std::string(200'000, '[')));
}

TEST(RateLimiterTest, ABurstThenTheRatePerKey) {
    RateLimiter limiter(60, 3); // one a second after a burst of three
    // The clock is an argument and stands still at 100.0, so nothing refills and these three calls
    // use up the burst.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(limiter.allow("a", 100.0));
    }
    double retryAfter = 0.0;
    EXPECT_FALSE(limiter.allow("a", 100.0, &retryAfter));
    // With the bucket empty and one token a second coming back, the wait is a full second.
    EXPECT_NEAR(retryAfter, 1.0, 1e-9);
    EXPECT_TRUE(limiter.allow("b", 100.0)); // keys are apart
    // After 0.9 seconds only 0.9 of a token is back, too little for a call. The refusal costs
    // nothing, so the token is whole at 101.0; that call spends it and the next at the same
    // instant fails.
    EXPECT_FALSE(limiter.allow("a", 100.9));
    EXPECT_TRUE(limiter.allow("a", 101.0));
    EXPECT_FALSE(limiter.allow("a", 101.0));
    EXPECT_TRUE(limiter.allow("a", 1000.0));
}

TEST(RateLimiterTest, ForgetsIdleKeysSoMemoryStaysBounded) {
    RateLimiter limiter(60, 1);
    // The calls come one second apart, which is long enough at 60 a minute to refill a bucket of
    // one. By the time the count passes kMaxKeys, the early keys hold nothing worth remembering.
    for (std::size_t i = 0; i < RateLimiter::kMaxKeys + 10; ++i) {
        limiter.allow("key" + std::to_string(i), static_cast<double>(i));
    }
    // The first keys refilled long ago and were forgotten; a fresh bucket lets them in.
    EXPECT_TRUE(limiter.allow("key0", 1e6));
}

TEST(ServerOptionsTest, ReadsItsOptionsAndRefusesTheRest) {
    std::string error;
    const auto options = ServerOptions::parse({"--listen", "0.0.0.0:0", "--store",
                                               "sqlite:/tmp/b.db", "--max-run-seconds", "60",
                                               "--allow-origin", "https://zundra.example:8443"},
                                              error);
    // Stops here on failure, showing the parser's message, since the checks below read through
    // options.
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->allowOrigin, "https://zundra.example:8443");
    EXPECT_EQ(options->host, "0.0.0.0");
    // Port 0 is accepted; to the system's bind it means any free port.
    EXPECT_EQ(options->port, 0);
    EXPECT_EQ(options->store, "sqlite:/tmp/b.db");
    EXPECT_EQ(options->maxRunSeconds, 60);
    // The rows cover a missing port, a port above 65535, a limit of zero, a limit that is not a
    // number, an unknown option, and an option without its value. The origins fail for lacking a
    // scheme, carrying a path, holding a line break that could start another header, or using a
    // scheme other than the web's.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--listen", "nohost"},
                                                {"--listen", "h:70000"},
                                                {"--max-run-seconds", "0"},
                                                {"--max-run-seconds", "nan"},
                                                {"--frobnicate", "1"},
                                                {"--allow-origin", "zundra.example"},
                                                {"--allow-origin", "https://a.example/page"},
                                                {"--allow-origin", "https://a.example\r\nX: 1"},
                                                {"--allow-origin", "file://a.example"},
                                                {"--store"}}) {
        // Cleared in each round so that a message left by the previous row cannot satisfy the
        // check below.
        error.clear();
        EXPECT_FALSE(ServerOptions::parse(bad, error));
        EXPECT_FALSE(error.empty()) << bad[0];
    }
}

} // namespace
