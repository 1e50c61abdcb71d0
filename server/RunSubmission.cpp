/*
 * Turns a request body into a checked submission, or the refusal for the first thing wrong with
 * it, in the order object, player, name, replay. The replay is only decoded from base64 here;
 * whether its bytes form a replay is not checked.
 */
#include "server/RunSubmission.h"

#include "engine/base/Base64.h"
#include "server/PlayerId.h"
#include "server/RequestJson.h"
#include "services/protocol/DisplayName.h"
#include "services/protocol/LeaderboardProtocol.h"

#include <optional>

std::variant<RunSubmission, ApiError> RunSubmission::parse(const std::string& text) {
    const std::optional<nlohmann::json> body = RequestJson::parseObject(text);
    if (!body) {
        return RequestJson::notAnObject();
    }
    const std::optional<std::string> id = RequestJson::text(*body, protocol::field::kPlayer);
    // A missing id and a malformed one both end as no hash, so they share one refusal.
    std::optional<std::string> playerHash = id ? PlayerId::hashOf(*id) : std::nullopt;
    if (!playerHash) {
        return PlayerId::refusal();
    }
    std::optional<std::string> name = RequestJson::text(*body, protocol::field::kName);
    // An empty string means the name may be used. A missing name always gets a problem text, which
    // is why name can be dereferenced at the end.
    const std::string nameProblem = name ? DisplayName::refusal(*name) : "\"name\" is missing";
    if (!nameProblem.empty()) {
        return ApiError{400, protocol::code::kBadName, nameProblem};
    }
    const std::optional<std::string> encoded = RequestJson::text(*body, protocol::field::kReplay);
    std::optional<std::string> replay = encoded ? engine::Base64::decode(*encoded) : std::nullopt;
    if (!replay) {
        return ApiError{400, protocol::code::kBadReplay,
                        "\"replay\" must be the replay's bytes in base64"};
    }
    return RunSubmission{std::move(*playerHash), std::move(*name), std::move(*replay)};
}
