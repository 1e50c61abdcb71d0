// StudioSettings: the outside page addresses and the credits values, kept together so that a
// rebrand or a new store listing changes one file. The addresses must stay plain http(s) URLs:
// the engine's UrlOpener refuses anything else. Header only; no dependencies.
#pragma once

#include <string_view>

namespace studio {

// Outside pages.
inline constexpr std::string_view kMoreGamesUrl =
    "https://play.google.com/store/apps/developer?id=Velastrim+Studio";
inline constexpr std::string_view kFacebookPageUrl = "https://www.facebook.com/velastrimstudio";
inline constexpr std::string_view kPrivacyPolicyUrl = "https://velastrim.example/zundra/privacy";

// Credits.
inline constexpr std::string_view kDeveloperName = "Ilse Varga";
inline constexpr std::string_view kStudioName = "Velastrim Studio";
inline constexpr std::string_view kStudioWebAddress = "velastrim.example";
inline constexpr std::string_view kSupportEmail = "help@velastrim.example";

} // namespace studio
