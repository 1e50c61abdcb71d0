/*
 * Builds the paths and JSON bodies of the requests and turns the server's answers into verdicts,
 * scores and boards. Answers are treated as possibly malformed: parsed yields a discarded value
 * instead of throwing, and fields are checked for presence and type before they are read. Names
 * and refusal texts pass through shownText, which drops broken and hidden characters and limits
 * the length. entryIn is shared by the top list, the player's own entry and the test for a
 * verdict, so a row means the same in each. Nothing here keeps state between calls.
 */
#include "services/protocol/LeaderboardProtocol.h"

#include "engine/base/Base64.h"
#include "engine/base/JsonWriter.h"

#include <algorithm>

namespace protocol {

namespace {

using nlohmann::json;

json parsed(std::string_view body) {
    // The last argument turns exceptions off. Bad JSON gives a discarded value, for which
    // is_object() is false, so the callers' first check covers it.
    return json::parse(body, nullptr, false);
}

// Rank, name and score are required, and without one of them the entry is dropped. The you flag
// and the run id are optional and fall back to false and empty.
std::optional<Entry> entryIn(const json& entry) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    const auto rank = entry.find(field::kRank);
    const auto name = entry.find(field::kName);
    const auto score = entry.find(field::kScore);
    if (rank == entry.end() || !rank->is_number_integer() || name == entry.end() ||
        !name->is_string() || score == entry.end() || !score->is_number_integer()) {
        return std::nullopt;
    }
    Entry out;
    out.rank = rank->get<std::int64_t>();
    out.name = shownText(name->get<std::string>(), kNameCharacters);
    // A name made only of hidden or broken characters comes out empty; the placeholder keeps the
    // promise that an entry's name never is.
    if (out.name.empty()) {
        out.name = "?";
    }
    out.score = score->get<int>();
    const auto you = entry.find(field::kYou);
    out.you = you != entry.end() && you->is_boolean() && you->get<bool>();
    const auto run = entry.find(field::kRun);
    if (run != entry.end() && run->is_string() && isRunId(run->get<std::string>())) {
        out.run = run->get<std::string>();
    }
    return out;
}

// The server's verdict on a run: its score, level and end, and the player's best after it.
bool isVerdict(const json& answer) {
    if (!answer.is_object()) {
        return false;
    }
    const auto score = answer.find(field::kScore);
    const auto level = answer.find(field::kLevel);
    const auto end = answer.find(field::kEnd);
    const auto best = answer.find(field::kBest);
    // All four parts must fit, and best must itself be a readable entry. A page that merely
    // happens to be JSON is thus not taken for the server's word, which would drop the run from
    // the outbox.
    return score != answer.end() && score->is_number_integer() && score->get<std::int64_t>() >= 0 &&
           level != answer.end() && level->is_number_integer() && end != answer.end() &&
           end->is_string() &&
           (end->get<std::string>() == kEndWrongColor || end->get<std::string>() == kEndMiss) &&
           best != answer.end() && entryIn(*best).has_value();
}

// Code points that may not reach the screen or the log: C0 and C1 controls, the bidirectional
// marks, embeddings, overrides and isolates, and the invisible ones (soft hyphen, zero widths,
// word joiners, invisible operators, line and paragraph separators, the byte order mark,
// interlinear annotation).
bool isHidden(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x61C || c == 0x180E ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

// The same id gives the same name each time, so a player without a name stays recognisable from
// run to run.
std::string nameFor(const std::string& playerId) {
    std::uint32_t hash = 2166136261u;
    for (const char c : playerId) {
        // The cast keeps the hash the same whether char is signed or not, and the unsigned product
        // simply wraps.
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string name = "Player-";
    // Takes the low 16 bits, highest digit first: 0x0A3F gives "Player-0A3F", 11 characters,
    // within the 16 a name may have.
    for (int shift = 12; shift >= 0; shift -= 4) {
        name.push_back(kDigits[(hash >> shift) & 15u]);
    }
    return name;
}

} // namespace

std::string topQuery() {
    return std::string(kTopPath) + "?" + field::kCount + "=" + std::to_string(kTopCount);
}

std::string dailyTopQuery(std::string_view date) {
    return std::string(kDailyPath) + std::string(date) + "/top?" + field::kCount + "=" +
           std::to_string(kTopCount);
}

std::string dailyMePath(std::string_view date) {
    return std::string(kDailyPath) + std::string(date) + "/me";
}

// The id goes in unescaped, so the caller checks it with isRunId first, as fetchReplay does.
std::string replayPath(std::string_view runId) {
    return std::string(kRunsPath) + "/" + std::string(runId) + kReplaySuffix;
}

// Upper-case digits do not count. An accepted id holds no slash, question mark or percent sign and
// can stand in a path as it is.
bool isRunId(std::string_view text) {
    return text.size() == kRunIdLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string runRequest(const std::string& playerId, const std::string& name,
                       std::string_view replay) {
    engine::JsonWriter body;
    body.beginObject();
    body.field(field::kPlayer, playerId);
    body.field(field::kName, name.empty() ? nameFor(playerId) : name);
    // The replay is raw bytes, which a JSON string cannot carry as they are.
    body.field(field::kReplay, engine::Base64::encode(replay));
    body.endObject();
    return body.str();
}

std::string meRequest(const std::string& playerId) {
    engine::JsonWriter body;
    body.beginObject();
    body.field(field::kPlayer, playerId);
    body.field(field::kRadius, 0);
    body.endObject();
    return body.str();
}

nlohmann::json refusalBody(std::string_view code, std::string_view message) {
    return {{field::kError, {{field::kCode, code}, {field::kMessage, message}}}};
}

// Decides whether a run leaves the outbox, so only a recognised body ends its wait. A 400 with an
// error object is Refused, while a 404 with an HTML page, a 200 without a verdict and status 0 all
// mean TryAgain.
Verdict verdictOn(int status, std::string_view body) {
    if (status >= 200 && status < 300) {
        return isVerdict(parsed(body)) ? Verdict::Taken : Verdict::TryAgain;
    }
    // 408 and 429 speak of the moment and not of the run, so they are retried even with a proper
    // refusal body, as is any 5xx.
    if (status >= 400 && status < 500 && status != 408 && status != 429 &&
        !refusalIn(body).empty()) {
        return Verdict::Refused;
    }
    return Verdict::TryAgain;
}

std::string refusalIn(std::string_view text) {
    const json body = parsed(text);
    // The contains test has to come first: on a const json, operator[] with a missing key is
    // undefined behaviour.
    if (!body.is_object() || !body.contains(field::kError) || !body[field::kError].is_object()) {
        return {};
    }
    const json& error = body[field::kError];
    const auto textOf = [&error](const char* name) {
        const auto found = error.find(name);
        return found != error.end() && found->is_string() ? found->get<std::string>()
                                                          : std::string();
    };
    const std::string code = shownText(textOf(field::kCode), kMessageCharacters);
    const std::string message = shownText(textOf(field::kMessage), kMessageCharacters);
    // The code makes it a refusal. Without a usable one the result is empty and verdictOn tries
    // again; a missing message still leaves "code: ".
    return code.empty() ? std::string() : code + ": " + message;
}

// Decodes by hand and, unlike DisplayName::refusal, leaves out what is wrong and keeps the rest.
// The limit counts characters kept, not bytes.
std::string shownText(std::string_view text, std::size_t maxCharacters) {
    std::string shown;
    std::size_t characters = 0;
    std::size_t at = 0;
    while (at < text.size() && characters < maxCharacters) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // The mask keeps the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3 and 0x07
        // for 4.
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        // The size test guards the reads in the loop below. A stray continuation byte gets length
        // 2 above but fails here, being under 0xC2.
        bool whole = at + length <= text.size() && (length == 1 || (lead >= 0xC2 && lead <= 0xF4));
        for (std::size_t i = 1; whole && i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            whole = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates and beyond Unicode are no characters either.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        whole = whole && c >= kLeast[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!whole) {
            // Steps over one byte, not the supposed length, so a good character after a broken one
            // survives: C3 41 loses C3 and keeps A.
            at += 1;
            continue;
        }
        // A hidden character is passed over whole and does not use up the limit.
        if (!isHidden(c)) {
            shown.append(text.substr(at, length));
            ++characters;
        }
        at += length;
    }
    return shown;
}

std::optional<int> scoreIn(std::string_view body) {
    const json answer = parsed(body);
    if (!answer.is_object() || !answer.contains(field::kScore) ||
        !answer[field::kScore].is_number_integer()) {
        return std::nullopt;
    }
    return answer[field::kScore].get<int>();
}

// The top answer decides whether there is a board at all; the other answer can only add the
// player's own entry and the number of players.
std::optional<Board> boardIn(int topStatus, std::string_view top, int meStatus,
                             std::string_view me) {
    if (topStatus != 200) {
        return std::nullopt;
    }
    const json topBody = parsed(top);
    if (!topBody.is_object() || !topBody.contains(field::kEntries) ||
        !topBody[field::kEntries].is_array()) {
        return std::nullopt;
    }
    Board board;
    for (const json& entry : topBody[field::kEntries]) {
        // Counts rows kept, so unreadable entries are skipped without taking a place, and a longer
        // list is cut at kTopCount.
        if (board.top.size() >= static_cast<std::size_t>(kTopCount)) {
            break;
        }
        if (std::optional<Entry> parsedEntry = entryIn(entry)) {
            board.top.push_back(std::move(*parsedEntry));
        }
    }
    if (meStatus == 200) {
        const json meBody = parsed(me);
        if (meBody.is_object()) {
            if (meBody.contains(field::kBest)) {
                board.own = entryIn(meBody[field::kBest]);
            }
            if (meBody.contains(field::kPlayers) && meBody[field::kPlayers].is_number_integer()) {
                board.players = meBody[field::kPlayers].get<std::int64_t>();
            }
        }
    }
    if (board.own) {
        board.own->you = true;
        // With an own entry, the flags the server sent in the top list are replaced by this
        // comparison. Both names have been through shownText, so they compare alike. Without an
        // own entry the flags stay as sent.
        for (Entry& entry : board.top) {
            entry.you = entry.rank == board.own->rank && entry.name == board.own->name &&
                        entry.score == board.own->score;
        }
    }
    return board;
}

} // namespace protocol
