// KitOverlay: what the offline kit shows above the game: the banner band, one modal card at a time
// (an ad card with a close button that also closes by itself after 5 s, the rewarded-video stand-in
// with its countdown, the leaderboard panel) and the achievement toast, placed where it covers no
// button and no text of the scene (the score) when there is room. With no ad network behind it,
// the banner and the cards are the game's own words (its name, a tip), never an ad's. It is a
// node that lives in the running scene at a very high z and moves itself into the next scene when
// its scene leaves, keeping its timers. While a modal card is up it swallows every touch and key,
// so the game underneath takes no input; its own close button (also Escape) closes the card. The
// banner never hides a control: it stands aside (is not drawn) while any button of the scene lies
// under it, which keeps it off the Settings and gallery screens, whose bottom rows it would cover,
// and away for the moment a sliding button passes through it. Frame thread only. Depends on the
// engine scene graph (Node, LayerColor, Label, Menu, MenuItem) and the Director.
#pragma once

#include "engine/action/ActionManager.h"
#include "engine/base/Vec2.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "services/kit/LeaderboardCard.h"
#include "services/kit/LeaderboardPanel.h"

#include <functional>
#include <string>
#include <vector>

namespace kit {

class KitOverlay : public engine::Node {
public:
    static constexpr int kZOrder = 1 << 20;
    static constexpr double kVideoSeconds = 5.0;
    // An ad card closes by itself after this long, so an unattended game goes on.
    static constexpr double kAdSeconds = 5.0;
    static constexpr double kToastSeconds = 2.5;
    static constexpr float kToastWidth = 560.0f;
    static constexpr float kToastHeight = 76.0f;
    // The least room the toast keeps from a button, a text or the banner.
    static constexpr float kToastMargin = 2.0f;
    static constexpr float kBannerHeight = 96.0f;

    static KitOverlay* create();
    ~KitOverlay() override;
    std::string_view getKind() const override { return "KitOverlay"; }

    // Puts the overlay into the running scene (the incoming one during a transition).
    void attach();
    // Takes the overlay out of the scene graph for good, closing everything without callbacks.
    void detach();

    // The band at the bottom of the screen, for any banner placement.
    void showBanner(const std::string& placement);
    // A full-screen card with the placement's words; onClose runs when it closes (button, Escape or
    // after kAdSeconds).
    void showAdCard(const std::string& placement, std::function<void()> onClose);
    // The rewarded-video stand-in: after kVideoSeconds it closes by itself and onEnd(true) runs;
    // the close button before that ends it with onEnd(false).
    void showVideo(const std::string& network, std::function<void(bool watched)> onEnd);
    // Opens the leaderboard panel with its card, which the caller keeps filling; closing the
    // panel destroys the card.
    void openLeaderboard(LeaderboardCard* card);
    // The card of the open leaderboard panel, or null.
    LeaderboardCard* leaderboardCard() const { return leaderboardCard_; }
    // Shows new words in the open leaderboard panel, or opens one that shows only them.
    void showLeaderboard(const LeaderboardPanel& panel);
    void showToast(const std::string& title, const std::string& text);

    bool isBannerShown() const { return banner_ != nullptr; }
    bool isModalShown() const { return modal_ != nullptr; }
    bool isVideoShown() const { return static_cast<bool>(videoEnd_); }
    bool isLeaderboardShown() const;
    // Where the close button of a modal card sits, in design points.
    static engine::Vec2 closeButtonPosition();
    // Closes the modal card as its close button would.
    void pressClose();

    void onEnter() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld,
               engine::Color4B parentDisplayed) override;

protected:
    KitOverlay() = default;

private:
    void followRunningScene();
    // Whether a button of the scene around the overlay lies under the banner band.
    bool bannerCoversAControl() const;
    // Where the toast's bottom goes: the lowest place across the visible area that covers no
    // button, no text of the scene (its score) and not the banner; else the lowest that covers no
    // button; else the top.
    float toastBottom() const;
    // The card, for a caller that adds to it.
    engine::Node* openModal(const std::string& name, const std::string& title,
                            const std::string& body);
    void closeModal();
    void tickVideo(int secondsLeft);
    void finishVideo(bool watched);

    engine::Node* banner_ = nullptr;
    engine::Node* modal_ = nullptr;
    engine::Node* toast_ = nullptr;
    engine::Label* countdown_ = nullptr;
    LeaderboardCard* leaderboardCard_ = nullptr;
    std::function<void()> onClose_;
    std::function<void(bool)> videoEnd_;
    engine::TimerId modalTimer_ = 0;
    std::vector<engine::ListenerId> listeners_;
    bool moving_ = false;
    bool detached_ = false;
};

} // namespace kit
