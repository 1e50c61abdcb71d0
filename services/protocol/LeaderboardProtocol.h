// LeaderboardProtocol: what the game and zundra-server say to each other, written once for the
// server and both of the game's clients (libcurl natively, the browser's fetch): the paths, the
// JSON fields, the refusal codes and the names of a run's end; the bodies the game sends, the
// refusal the server answers with, and how the game reads the answers (which end a run's wait,
// the score, the board). Pure; any thread. Depends on the engine's JsonWriter and base64, and
// nlohmann-json.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace protocol {

inline constexpr const char* kRunsPath = "/v1/runs";
inline constexpr const char* kTopPath = "/v1/top";
inline constexpr const char* kMePath = "/v1/me";
inline constexpr const char* kHealthPath = "/v1/health";
// The board of a day of the daily track: /v1/daily/YYYY-MM-DD/top and /v1/daily/YYYY-MM-DD/me.
inline constexpr const char* kDailyPath = "/v1/daily/";
// A kept run's replay: /v1/runs/ID/replay, the replay's bytes (application/octet-stream).
inline constexpr const char* kReplaySuffix = "/replay";
// A run's id on the server: this many lowercase hex digits.
inline constexpr std::size_t kRunIdLength = 16;
// How many of the best the game shows.
inline constexpr int kTopCount = 10;
// The longest name the server takes, in characters; what a row of the board has room for.
inline constexpr std::size_t kNameCharacters = 16;
// The longest refusal message the game repeats in its log.
inline constexpr std::size_t kMessageCharacters = 200;

// The fields of the bodies, both ways.
namespace field {
inline constexpr const char* kPlayer = "player";
inline constexpr const char* kName = "name";
inline constexpr const char* kReplay = "replay";
inline constexpr const char* kRadius = "radius";
inline constexpr const char* kCount = "n"; // of GET top, in the query
inline constexpr const char* kScore = "score";
inline constexpr const char* kLevel = "level";
inline constexpr const char* kEnd = "end";
inline constexpr const char* kSeconds = "seconds";
inline constexpr const char* kNewBest = "newBest";
inline constexpr const char* kBest = "best";
inline constexpr const char* kRank = "rank";
inline constexpr const char* kAt = "at";
inline constexpr const char* kYou = "you";
inline constexpr const char* kEntries = "entries";
inline constexpr const char* kPlayers = "players";
inline constexpr const char* kAround = "around";
inline constexpr const char* kOk = "ok";
inline constexpr const char* kVersion = "version";
inline constexpr const char* kError = "error";
inline constexpr const char* kCode = "code";
inline constexpr const char* kMessage = "message";
inline constexpr const char* kRun = "run";     // a kept run's id, in entries and answers
inline constexpr const char* kDay = "day";     // "YYYY-MM-DD", of a daily board
inline constexpr const char* kTrack = "track"; // the day's generator state, 12 hex digits
inline constexpr const char* kDaily = "daily"; // the day's best after a daily run, with its rank
inline constexpr const char* kEntered = "entered"; // a daily run went on its day's board
} // namespace field

// The codes of the server's refusals: stable for clients (the messages are for people).
namespace code {
inline constexpr const char* kBadJson = "bad-json";
inline constexpr const char* kBadPlayerId = "bad-player-id";
inline constexpr const char* kBadName = "bad-name";
inline constexpr const char* kBadReplay = "bad-replay";
inline constexpr const char* kBadCount = "bad-count";
inline constexpr const char* kBadRadius = "bad-radius";
inline constexpr const char* kBadRequest = "bad-request";
inline constexpr const char* kWrongVersion = "wrong-version";
inline constexpr const char* kTooLong = "too-long";
inline constexpr const char* kTooManyPresses = "too-many-presses";
inline constexpr const char* kPressesAfterEnd = "presses-after-end";
inline constexpr const char* kRunsLonger = "runs-longer";
// A run that names a day of the daily track but does not start from that day's track.
inline constexpr const char* kNotTheDaysTrack = "not-the-days-track";
inline constexpr const char* kUnknownPlayer = "unknown-player";
inline constexpr const char* kNotFound = "not-found";
inline constexpr const char* kTooLarge = "too-large";
inline constexpr const char* kRateLimited = "rate-limited";
inline constexpr const char* kBusy = "busy";
inline constexpr const char* kStoreUnavailable = "store-unavailable";
inline constexpr const char* kInternal = "internal";
// Another player sent this very run first: one run makes one entry.
inline constexpr const char* kDuplicateRun = "duplicate-run";
// A genuine run whose presses keep a timing no person keeps; it stays off the public board.
inline constexpr const char* kMachineTiming = "machine-timing";
// A daily board's date that names no day the game plays; a run's id that is none.
inline constexpr const char* kBadDate = "bad-date";
inline constexpr const char* kBadRunId = "bad-run-id";
inline constexpr const char* kUnsupportedMediaType = "unsupported-media-type";
inline constexpr const char* kHeadersTooLarge = "headers-too-large";
inline constexpr const char* kMethodNotAllowed = "method-not-allowed";
// Stopping, or overloaded before the request could be looked at.
inline constexpr const char* kUnavailable = "unavailable";
} // namespace code

// How a run ended, in the server's answer and the built-in player's lines (runEndName).
inline constexpr const char* kEndWrongColor = "wrong-color";
inline constexpr const char* kEndMiss = "miss";

// GET top for the game's board: "/v1/top?n=10".
std::string topQuery();
// The day's board: "/v1/daily/2024-02-29/top?n=10" and "/v1/daily/2024-02-29/me".
std::string dailyTopQuery(std::string_view date);
std::string dailyMePath(std::string_view date);
// "/v1/runs/0123456789abcdef/replay".
std::string replayPath(std::string_view runId);
bool isRunId(std::string_view text);

// The body of POST /v1/runs (the replay's bytes go in base64); an empty name becomes "Player-"
// and four hex digits of a hash of the id, which tell players apart and give away too little of
// the id to matter.
std::string runRequest(const std::string& playerId, const std::string& name,
                       std::string_view replay);
// The body of POST /v1/me for the player's own entry alone.
std::string meRequest(const std::string& playerId);

// The server's refusal: {"error": {"code", "message"}}.
nlohmann::json refusalBody(std::string_view code, std::string_view message);

struct Entry {
    std::int64_t rank = 0;
    // As shownText leaves it, never empty.
    std::string name;
    int score = 0;
    bool you = false;
    // The run's id, when the server keeps its replay for watching; empty otherwise.
    std::string run;
};

struct Board {
    std::vector<Entry> top;
    // The player's own best, when the player has one on the board.
    std::optional<Entry> own;
    std::int64_t players = 0;
};

// What an answer to POST /v1/runs means for the run: taken (a 2xx whose body is the server's
// verdict on it: score, level, end and the player's best), refused by the server itself (final),
// or no word on the run (a timeout, a busy server, a proxy's or a stranger's page, a captive
// portal's login page with its 200): try again.
enum class Verdict { Taken, Refused, TryAgain };
Verdict verdictOn(int status, std::string_view body);

// Text from a server as the game may show or log it: no control, bidirectional or invisible
// characters (no line breaks, no text turned around, nothing unseen), no broken UTF-8, at most
// `maxCharacters` characters.
std::string shownText(std::string_view text, std::size_t maxCharacters);

// The server's own refusal as "code: message"; empty when the body is not one.
std::string refusalIn(std::string_view body);
// The score an answer to POST /v1/runs gives, if any.
std::optional<int> scoreIn(std::string_view body);
// The board in the answers to GET top and POST me (404: no own entry); nothing when they are not
// such answers.
std::optional<Board> boardIn(int topStatus, std::string_view top, int meStatus,
                             std::string_view me);

} // namespace protocol
