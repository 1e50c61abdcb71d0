// The server's small rules: display names, player ids, request bodies, rate limits, options,
// client addresses behind proxies, press timing, the event log and query strings.
#include "server/EventLog.h"
#include "server/PlayerId.h"
#include "server/PressTiming.h"
#include "server/RateLimiter.h"
#include "server/RequestJson.h"
#include "server/RunDigest.h"
#include "server/ServerOptions.h"
#include "server/http/ClientAddress.h"
#include "server/http/QueryString.h"
#include "services/protocol/DisplayName.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(DisplayNameTest, ShowsLettersDigitsAndAFewMarksOnly) {
    // The last name, "sixteen chars ok", is exactly 16 characters long, the most allowed.
    // "seventeen chars!!" in the table below is one longer and is refused.
    for (const char* good :
         {"Ada", "ZOZ 99", "Zoë-Åsa", "Ωmega", "Дмитрий", "x_y.z's!?#&()", "sixteen chars ok"}) {
        EXPECT_EQ(DisplayName::refusal(good), "") << good;
    }
    // A null reason means that some refusal is required but its wording is left free. The byte
    // strings are split in two because a hex escape takes in every hex digit that follows it:
    // "\xAE" written directly before "evil" would swallow the e, and "\xA6" or "\x8B" before "b"
    // would swallow the b.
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
        EXPECT_FALSE(why.empty()) << c.name;
        if (c.why != nullptr) {
            EXPECT_EQ(why, c.why) << c.name;
        }
    }
}

TEST(PlayerIdTest, OnlyThirtyTwoLowercaseHexDigitsAreAnIdAndOnlyTheirHashIsKept) {
    // The id must have 32 digits, each 0 to 9 or a to f. The refused ones below miss this by one
    // step each: empty, 31 digits, capitals, 33 digits, and a final g.
    const std::string id = "0123456789abcdef0123456789abcdef";
    const std::optional<std::string> hash = PlayerId::hashOf(id);
    // An assertion, not an expectation, because the lines below read through the optional and must
    // not run when it is empty.
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->size(), 64u);
    EXPECT_EQ(hash->find(id), std::string::npos);
    EXPECT_EQ(*hash, *PlayerId::hashOf(id));
    // Only the last digit differs, f against e, so the whole id has to reach the hash.
    EXPECT_NE(*hash, *PlayerId::hashOf("0123456789abcdef0123456789abcdee"));
    for (const char* bad :
         {"", "0123456789abcdef0123456789abcde", "0123456789ABCDEF0123456789abcdef",
          "0123456789abcdef0123456789abcdef0", "0123456789abcdef0123456789abcdeg"}) {
        EXPECT_FALSE(PlayerId::hashOf(bad)) << bad;
    }
}

TEST(RequestJsonTest, TakesOneFlatObjectOnly) {
    EXPECT_TRUE(RequestJson::parseObject(R"({"player":"x","radius":3})"));
    // Flat still leaves room for an array as a value, which is two levels deep. The three nested
    // objects in the list below go too deep and are refused.
    EXPECT_TRUE(RequestJson::parseObject(R"({"list":[1,2]})"));
    for (const std::string& bad : {std::string("[1]"), std::string("\"text\""), std::string("{"),
                                   std::string(R"({"a":{"b":{"c":1}}})"), std::string("")}) {
        EXPECT_FALSE(RequestJson::parseObject(bad)) << bad;
    }
    // Deep nesting is refused before anything is built.
    EXPECT_FALSE(RequestJson::parseObject("{\"a\":" + std::string(200'000, '[')));
}

TEST(RateLimiterTest, ABurstThenTheRatePerKey) {
    // The time is passed in with each call, so the test steps through seconds without waiting.
    RateLimiter limiter(60, 3); // one a second after a burst of three
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(limiter.allow("a", 100.0));
    }
    // The three calls at 100.0 emptied the bucket for "a", and at one token a second the next is
    // due in 1.0 s. The time to wait comes back through the optional third argument.
    double retryAfter = 0.0;
    EXPECT_FALSE(limiter.allow("a", 100.0, &retryAfter));
    EXPECT_NEAR(retryAfter, 1.0, 1e-9);
    EXPECT_TRUE(limiter.allow("b", 100.0)); // keys are apart
    // At 100.9 only 0.9 of a token is back. The refusal must cost nothing, or the call at 101.0
    // would not find the full token it needs. That call then spends it, so a second one at 101.0
    // is refused.
    EXPECT_FALSE(limiter.allow("a", 100.9));
    EXPECT_TRUE(limiter.allow("a", 101.0));
    EXPECT_FALSE(limiter.allow("a", 101.0));
    EXPECT_TRUE(limiter.allow("a", 1000.0));
}

TEST(RateLimiterTest, ForgetsIdleKeysSoMemoryStaysBounded) {
    RateLimiter limiter(60, 1);
    for (std::size_t i = 0; i < RateLimiter::kMaxKeys + 10; ++i) {
        // Each key comes one second after the one before. With a burst of one and one token a
        // second, a bucket is full again by the time the next key arrives, so forgetting it loses
        // nothing.
        limiter.allow("key" + std::to_string(i), static_cast<double>(i));
    }
    // The first keys refilled long ago and were forgotten; a fresh bucket lets them in.
    EXPECT_TRUE(limiter.allow("key0", 1e6));
}

TEST(ServerOptionsTest, ReadsItsOptionsAndRefusesTheRest) {
    std::string error;
    // An option that is given twice, as --trusted-proxy is here, adds to a list in the order
    // given. The brackets around an IPv6 host only set it apart from the port and are not part of
    // the stored host.
    const auto options = ServerOptions::parse(
        {"--listen", "[::1]:0", "--store", "sqlite:/tmp/b.db", "--max-run-seconds", "60",
         "--allow-origin", "https://zundra.example:8443", "--trusted-proxy", "10.0.0.0/8",
         "--trusted-proxy", "::1", "--max-connections-per-address", "7", "--header-seconds", "2.5"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->allowOrigin, "https://zundra.example:8443");
    EXPECT_EQ(options->host, "::1");
    EXPECT_EQ(options->port, 0);
    EXPECT_EQ(options->store, "sqlite:/tmp/b.db");
    EXPECT_EQ(options->maxRunSeconds, 60);
    EXPECT_EQ(options->trustedProxies, (std::vector<std::string>{"10.0.0.0/8", "::1"}));
    EXPECT_EQ(options->maxConnectionsPerAddress, 7u);
    EXPECT_EQ(options->headerSeconds, 2.5);
    // PostgreSQL is recognised in both of its URI schemes and in the keyword=value form, which has
    // no scheme at all.
    for (const char* store : {"postgresql://zundra@db/zundra", "postgres:///zundra",
                              "host=/var/run/postgresql dbname=zundra"}) {
        EXPECT_TRUE(ServerOptions::parse({"--store", store}, error)) << store;
    }
    // Numbers are tried just outside their range: 0 for a least of 1, 257 for a most of 256, and
    // /33 where an IPv4 prefix ends at 32. "nan" needs its own refusal, since comparisons with NaN
    // are false and a plain check for too small or too large would let it through. The origin with
    // a line break would start a new header line wherever it was written into one.
    const struct {
        std::vector<std::string> arguments;
        const char* said; // part of the reason
    } bad[] = {
        {{"--listen", "nohost"}, "HOST:PORT"},
        {{"--listen", "h:70000"}, "HOST:PORT"},
        {{"--max-run-seconds", "0"}, "from 1 to 7200"},
        {{"--max-run-seconds", "nan"}, "number"},
        {{"--max-connections", "2.5"}, "whole number"},
        {{"--frobnicate", "1"}, "unknown option"},
        {{"--allow-origin", "zundra.example"}, "origin"},
        {{"--allow-origin", "https://a.example/page"}, "origin"},
        {{"--allow-origin", "https://a.example\r\nX: 1"}, "origin"},
        {{"--allow-origin", "file://a.example"}, "origin"},
        {{"--store", "nosuch:x"}, "sqlite:PATH or a PostgreSQL connection string"},
        {{"--store", "board.db"}, "sqlite:PATH"},
        {{"--store", "sqlite:"}, "sqlite:PATH"},
        {{"--trusted-proxy", "10.0.0.0/33"}, "range"},
        {{"--trusted-proxy", "proxy.example"}, "range"},
        {{"--judge-threads", "257"}, "from 0 to 256"},
        {{"--store"}, "needs a value"},
    };
    for (const auto& c : bad) {
        // Cleared for each case, so that a reason left by the one before cannot satisfy the search
        // below.
        error.clear();
        EXPECT_FALSE(ServerOptions::parse(c.arguments, error)) << c.arguments[0];
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
}

TEST(ServerOptionsTest, HelpGivesEveryOptionWithItsDefault) {
    const std::string help = ServerOptions::help();
    std::istringstream lines(help);
    int options = 0;
    // The help has a fixed layout: an option's line begins with two spaces and two dashes, and the
    // line after it holds the default. The inner getline takes that second line, so the loop goes
    // on with the one after it.
    for (std::string line, next; std::getline(lines, line);) {
        if (line.rfind("  --", 0) == 0 && line != "  --help") {
            ++options;
            std::getline(lines, next);
            EXPECT_NE(next.find("(default: "), std::string::npos) << line;
        }
    }
    // Without this, a change of layout that made the loop match no line at all would still pass.
    EXPECT_GT(options, 10);
    // These defaults are written out here, so changing one of them in the options means changing
    // it here too. The 5 is sought with its brackets because a lone digit could be found inside
    // some other number.
    for (const char* shown : {"127.0.0.1:8080", "sqlite:zundra-board.db", "1800", "393216", "10000",
                              "128", "(default: 5)"}) {
        EXPECT_NE(help.find(shown), std::string::npos) << shown;
    }
}

TEST(ClientAddressTest, AForwardedAddressCountsOnlyFromATrustedProxy) {
    const ClientAddress clients({*AddressRange::parse("10.0.0.0/8"), *AddressRange::parse("::1")});
    const struct {
        const char* peer;
        std::vector<std::string_view> forwarded;
        const char* client;
    } cases[] = {
        {"203.0.113.5", {"198.51.100.7"}, "203.0.113.5"}, // anyone may write the header
        {"10.1.2.3", {}, "10.1.2.3"},
        {"10.1.2.3", {"198.51.100.7"}, "198.51.100.7"},
        {"::1", {"198.51.100.7"}, "198.51.100.7"},
        // What the client wrote stands left of what the proxy appended.
        {"10.1.2.3", {"192.0.2.66, 198.51.100.7"}, "198.51.100.7"},
        {"10.1.2.3", {"192.0.2.66", "198.51.100.7"}, "198.51.100.7"},
        // Past every trusted hop, to the first that is not one.
        {"10.1.2.3", {"198.51.100.7, 10.9.9.9"}, "198.51.100.7"},
        {"10.1.2.3", {"10.7.7.7, 10.9.9.9"}, "10.7.7.7"},
        {"10.1.2.3", {"not-an-address, 10.9.9.9"}, "10.9.9.9"},
        {"10.1.2.3", {"198.51.100.7,"}, "10.1.2.3"},
        {"10.1.2.3", {" ::ffff:198.51.100.7 "}, "198.51.100.7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clients.of(c.peer, c.forwarded), c.client) << c.peer;
    }
    // A /25 leaves seven bits free, so the last byte runs from 0 to 127. An IPv4 address written
    // in its IPv6-mapped form is matched as IPv4.
    const AddressRange range = *AddressRange::parse("192.0.2.0/25");
    EXPECT_TRUE(range.contains("192.0.2.127"));
    EXPECT_FALSE(range.contains("192.0.2.128"));
    EXPECT_TRUE(range.contains("::ffff:192.0.2.1"));
    EXPECT_FALSE(range.contains("2001:db8::1"));
    // The /32 fixes the first two groups, so db8 followed by anything is inside and db9 is
    // outside.
    EXPECT_TRUE(AddressRange::parse("2001:db8::/32")->contains("2001:db8:ffff::1"));
    EXPECT_FALSE(AddressRange::parse("2001:db8::/32")->contains("2001:db9::1"));
}

// A run of hops landing every 0.8 s, one deciding press each at the given lead before it.
struct TimedRun {
    Replay replay;
    // Runs parallel to replay.presses: entry i is the landing that press i was made for, so both
    // grow together in press().
    std::vector<double> landings;

    // Ticks are microseconds since startTime. Rounding matters because a difference such as 4.15 -
    // 3.25 may fall just under 0.9, and cutting it off would give 899,999 instead of 900,000. The
    // time must not be before startTime, as the tick is unsigned.
    void press(double time, double landing, int color = 1) {
        replay.presses.push_back(
            {static_cast<std::uint64_t>(std::llround((time - replay.startTime) * 1e6)), color});
        landings.push_back(landing);
    }
    // Landings start one second into the run, at 4.25, 5.05 and so on. Each gets two presses, so a
    // run of 12 leads holds 24 presses. With no leads the result is an empty run that has only its
    // start time set.
    static TimedRun withLeads(const std::vector<double>& leads) {
        TimedRun run;
        run.replay.startTime = 3.25;
        for (std::size_t i = 0; i < leads.size(); ++i) {
            const double landing = run.replay.startTime + 1.0 + 0.8 * static_cast<double>(i);
            run.press(landing - 0.35, landing, 2); // a first thought, not the deciding press
            run.press(landing - leads[i], landing);
        }
        return run;
    }
};

// The first same leads are exactly 0.1 s and the others lie 7 ms apart, so no two of those agree:
// leadsOf(20, 18) ends with 0.256 and 0.263.
std::vector<double> leadsOf(std::size_t count, std::size_t same) {
    std::vector<double> leads;
    for (std::size_t i = 0; i < count; ++i) {
        // The others spread over tens of milliseconds, as a hand's do.
        leads.push_back(i < same ? 0.1 : 0.13 + 0.007 * static_cast<double>(i));
    }
    return leads;
}

std::vector<double> alternating(double one, double other) {
    std::vector<double> leads;
    for (int i = 0; i < 20; ++i) {
        leads.push_back(i % 2 == 0 ? one : other);
    }
    return leads;
}

TEST(PressTimingTest, FlagsRunsWhoseDecidingPressesShareOneLead) {
    using Verdict = PressTiming::Verdict;
    // The cases stand on both sides of each limit. 18 of 20 hops at one lead is flagged and 17 is
    // not; 12 hops are enough and 11 are not. Leads 1.5 ms apart still count as one, while at 2.5
    // ms they fall into two groups of ten, far short of the share needed.
    const struct {
        const char* name;
        std::vector<double> leads;
        Verdict verdict;
    } cases[] = {
        {"every hop at one lead", leadsOf(30, 30), Verdict::SameLead},
        {"nine in ten at one lead", leadsOf(20, 18), Verdict::SameLead},
        {"a few fewer", leadsOf(20, 17), Verdict::Human},
        {"too short to tell", leadsOf(11, 11), Verdict::Human},
        {"just long enough", leadsOf(12, 12), Verdict::SameLead},
        {"a tap's millisecond either way", alternating(0.1, 0.1015), Verdict::SameLead},
        {"two leads further apart", alternating(0.1, 0.1025), Verdict::Human},
        {"a hand's spread", leadsOf(40, 5), Verdict::Human},
    };
    for (const auto& c : cases) {
        const TimedRun run = TimedRun::withLeads(c.leads);
        EXPECT_EQ(PressTiming::of(run.replay, run.landings), c.verdict) << c.name;
    }
    const TimedRun run = TimedRun::withLeads(leadsOf(12, 12));
    const std::vector<double> leads = PressTiming::decidingLeads(run.replay, run.landings);
    // One lead for each landing, not for each press: the earlier press at 0.35 s is left out.
    ASSERT_EQ(leads.size(), 12u);
    EXPECT_NEAR(leads[0], 0.1, 1e-6);
}

TEST(PressTimingTest, FlagsRunsWithManyPressesStackedOnOneMicrosecond) {
    // Makes one press per landing. The presses that are not stacked have leads in seven steps of
    // 11 ms, from 0.1 to 0.166 s, so they do not share one lead and the verdict rests on the
    // stacking. A stacked press takes the previous tick through timeOf, and press() rounds it back
    // to the same tick.
    const auto stacked = [](std::size_t presses, std::size_t onTheLast) {
        TimedRun run = TimedRun::withLeads({});
        for (std::size_t i = 0; i < presses; ++i) {
            const double landing = 5.0 + 0.8 * static_cast<double>(i);
            const double time = landing - 0.1 - 0.011 * static_cast<double>(i % 7);
            // The first onTheLast presses come at the microsecond of the one before.
            run.press(i > 0 && i <= onTheLast ? run.replay.timeOf(run.replay.presses.back().tick)
                                              : time,
                      landing);
        }
        return PressTiming::of(run.replay, run.landings);
    };
    // 4 of 12 and 10 of 30 are a third of the presses and are flagged; 3 of 12, a quarter, is not.
    EXPECT_EQ(stacked(12, 4), PressTiming::Verdict::Stacked);
    EXPECT_EQ(stacked(12, 3), PressTiming::Verdict::Human);
    EXPECT_EQ(stacked(11, 10), PressTiming::Verdict::Human); // too few to tell
    EXPECT_EQ(stacked(30, 10), PressTiming::Verdict::Stacked);
}

TEST(RunDigestTest, TheSameRunWhateverTheFieldsThatDoNotChangeIt) {
    Replay run;
    run.version = "1.0";
    run.generatorState = 0x123456789A;
    run.startTime = 4.5;
    run.lengthTicks = 9'000'000;
    run.presses = {{100'000, 1}, {900'000, 3}, {1'700'000, 2}};
    const std::string digest = RunDigest::of(run);
    EXPECT_EQ(digest.size(), 64u);
    // All four fields change at once, since together they must leave the digest as it was.
    Replay moved = run;
    moved.startTime += 1e-6;
    moved.lengthTicks += 5'000'000;
    moved.bestScoreAtStart = 40;
    moved.version = "0.9";
    EXPECT_EQ(RunDigest::of(moved), digest);
    // Each change below starts from a fresh copy of run, so a different digest can be put down to
    // that one field: a tick moved by a microsecond, a color, or a single bit of the generator
    // state.
    Replay other = run;
    other.presses[1].tick += 1;
    EXPECT_NE(RunDigest::of(other), digest);
    other = run;
    other.presses[2].color = 4;
    EXPECT_NE(RunDigest::of(other), digest);
    other = run;
    other.generatorState ^= 1;
    EXPECT_NE(RunDigest::of(other), digest);
}

TEST(EventLogTest, OneLinePerKindAndIntervalWithTheCountSinceTheLast) {
    // The log reads this clock and writes to lines through references, so both are declared before
    // it and outlive it.
    double now = 100.0;
    std::vector<std::string> lines;
    EventLog log(
        10.0, [&now] { return now; }, [&lines](const std::string& line) { lines.push_back(line); });
    log.note("refused", "rate-limited", {{"address", "203.0.113.5"}});
    // The clock goes from 100 to about 108, inside the 10 s interval, so these 40 notes are
    // counted but write nothing.
    for (int i = 0; i < 40; ++i) {
        now += 0.2;
        log.note("refused", "rate-limited");
    }
    // Another kind has its own interval and is written at once. Its detail is quoted, and the line
    // break and the bytes beyond ASCII come out as hex escapes, so one event stays on one line.
    log.note("refused", "bad-name", {{"detail", "a \"name\"\nwith=a break \xC3\xA9"}});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "zundra-server: event=refused kind=rate-limited count=1 address=203.0.113.5\n");
    EXPECT_EQ(lines[1], "zundra-server: event=refused kind=bad-name count=1 "
                        "detail=\"a \\\"name\\\"\\x0awith=a break \\xc3\\xa9\"\n");
    // Set outright because 40 steps of 0.2 need not add up to an exact number. Exactly 10 s after
    // the first line is late enough for the next, which counts the 40 silent notes and this one:
    // 41.
    now = 110.0;
    log.note("refused", "rate-limited");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "zundra-server: event=refused kind=rate-limited count=41\n");
}

TEST(QueryStringTest, FindsAParameterAndDecodesIt) {
    EXPECT_EQ(QueryString::value("n=10", "n"), "10");
    // The first of two parameters with the same name wins, and %31%30 decodes to "10".
    EXPECT_EQ(QueryString::value("a=1&n=%31%30&n=3", "n"), "10");
    EXPECT_EQ(QueryString::value("name=a+b%21", "name"), "a b!");
    // A name without an equals sign is present with an empty value, which differs from the absent
    // result below, where "nn" does not match "n".
    EXPECT_EQ(QueryString::value("n", "n"), "");
    EXPECT_FALSE(QueryString::value("nn=1&x=2", "n"));
    // An escape that is cut short or not hex gives no value at all, rather than the raw text.
    EXPECT_FALSE(QueryString::value("n=%3", "n"));
    EXPECT_FALSE(QueryString::value("n=%zz", "n"));
    EXPECT_FALSE(QueryString::value("", "n"));
}

} // namespace
