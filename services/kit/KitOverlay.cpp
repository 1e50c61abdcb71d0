/*
 * The overlay is a scene node that builds the banner, the modal card and the toast as its own
 * children and carries them from scene to scene. The ad card, video and leaderboard all go through
 * openModal(), so they share modal_, and the first two also share modalTimer_. The close button
 * and the ad timer end in pressClose(), and the video's last tick in finishVideo(); both take the
 * stored callback out, close the card, and only then run the callback, which may therefore open
 * the next card. The child pointers are plain pointers into the node tree, so whatever removes a
 * child must also clear its pointer.
 */
#include "services/kit/KitOverlay.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ColorActions.h"
#include "engine/action/Sequence.h"
#include "engine/action/TransformActions.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace kit {

namespace {

constexpr const char* kTitleFont = "eurof35.ttf";
constexpr const char* kBodyFont = "fonts/arial.ttf";
constexpr float kCardWidth = 520.0f;
constexpr float kCardHeight = 640.0f;
constexpr float kButtonWidth = 220.0f;
constexpr float kButtonHeight = 76.0f;
constexpr float kProgressWidth = 400.0f;
constexpr const char* kLeaderboardName = "kit.leaderboard";

const engine::Color3B kInk{34, 30, 52};
const engine::Color3B kPaper{255, 255, 255};

engine::Vec2 visibleOrigin() {
    return engine::Director::getInstance()->getVisibleOrigin();
}

engine::Size visibleSize() {
    return engine::Director::getInstance()->getVisibleSize();
}

engine::Vec2 visibleCenter() {
    const engine::Size size = visibleSize();
    return visibleOrigin() + engine::Vec2(size.width / 2, size.height / 2);
}

// Callers give the center, while the layer is placed by its lower left corner: a 400 by 14 box
// centered on (260, 170) is put at (60, 163).
engine::LayerColor* box(engine::Color4B color, float width, float height, engine::Vec2 center) {
    auto* layer = engine::LayerColor::create(color, width, height);
    layer->setPosition(center - engine::Vec2(width / 2, height / 2));
    return layer;
}

engine::Label* text(const std::string& line, const char* font, float size, engine::Color3B color,
                    engine::Vec2 position, float width = 0.0f) {
    auto* label = engine::Label::createWithTTF(line, font, size, engine::Size(width, 0.0f),
                                               engine::TextAlignment::Center);
    label->setColor(color);
    label->setPosition(position);
    return label;
}

// The dark "CLOSE" button every modal card has, bound to Escape as well.
engine::Menu* closeMenu(engine::MenuCallback onPress) {
    auto* button = engine::MenuItem::create(std::move(onPress));
    button->setName("kit.close");
    button->setContentSize({kButtonWidth, kButtonHeight});
    button->addChild(
        engine::LayerColor::create({kInk.r, kInk.g, kInk.b, 255}, kButtonWidth, kButtonHeight));
    button->addChild(text("CLOSE", kTitleFont, 36, kPaper, {kButtonWidth / 2, kButtonHeight / 2}));
    // This position is in design points, not relative to the backdrop, so whoever adds the menu to
    // an offset parent must shift the menu back, as openModal() does.
    button->setPosition(KitOverlay::closeButtonPosition());
    auto* menu = engine::Menu::create(button);
    menu->bindKey(engine::KeyCode::Escape, button);
    return menu;
}

// The shared width and height must both be above zero, so boxes that merely touch do not overlap:
// x ranges 0 to 10 and 10 to 20 share a width of 0. toastBottom() relies on this to place the
// toast exactly at its margin.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    const float overlapX = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float overlapY = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return overlapX > 0.0f && overlapY > 0.0f;
}

// Whether a visible button in the tree (the overlay's own left out) overlaps the area.
bool controlUnder(const engine::Node* node, const engine::Node* skip, const engine::Rect& area) {
    // A hidden node ends the search for its whole subtree, so buttons inside a hidden panel do not
    // count even if they are marked visible themselves.
    if (node == skip || !node->isVisible()) {
        return false;
    }
    if (dynamic_cast<const engine::MenuItem*>(node) != nullptr &&
        overlaps(node->getWorldBoundingBox(), area)) {
        return true;
    }
    const auto& children = node->getChildren();
    return std::any_of(children.begin(), children.end(), [skip, &area](const auto& child) {
        return controlUnder(child.get(), skip, area);
    });
}

struct AdCardWords {
    std::string title;
    std::string body;
};

// Without an ad network a full-screen card is a word from the game itself: after a run, a tip;
// in the gallery, what it holds.
AdCardWords adCardWords(const std::string& placement) {
    if (placement == "housead") {
        return {"NEW SKINS", "39 characters to collect.\n\nThe stars of your runs unlock them."};
    }
    if (placement == "gameover") {
        return {"TAKE A BREATH",
                "The beat speeds up every five points.\n\nPress the next color early, then "
                "watch the landing."};
    }
    // Any other placement name gets this general card, so an unknown name still shows something.
    return {"ZUNDRA", "Hop to the beat!"};
}

// The boxes of the visible buttons in the tree, and of its text when `withText` (the score among
// it), the overlay's own left out.
void collectObstacles(const engine::Node* node, const engine::Node* skip, bool withText,
                      std::vector<engine::Rect>& boxes) {
    // Walks the tree as controlUnder() does, but gathers each box instead of stopping at the first
    // hit. It appends to the list without clearing it, so the caller passes an empty one.
    if (node == skip || !node->isVisible()) {
        return;
    }
    const bool button = dynamic_cast<const engine::MenuItem*>(node) != nullptr;
    const bool label = withText && dynamic_cast<const engine::Label*>(node) != nullptr;
    if (button || label) {
        boxes.push_back(node->getWorldBoundingBox());
    }
    for (const auto& child : node->getChildren()) {
        collectObstacles(child.get(), skip, withText, boxes);
    }
}

} // namespace

KitOverlay* KitOverlay::create() {
    auto* overlay = new KitOverlay();
    return engine::finishCreate(overlay, overlay->init());
}

KitOverlay::~KitOverlay() = default;

engine::Vec2 KitOverlay::closeButtonPosition() {
    // The button's lower edge sits 20 points above the card's: 320 down to the card's edge, 20 up,
    // and 38 for half the button put its center 262 below the screen's center.
    return visibleCenter() + engine::Vec2(0, -kCardHeight / 2 + 20 + kButtonHeight / 2);
}

void KitOverlay::attach() {
    // Clearing the flag lets an overlay that was detached earlier be shown again; the banner, the
    // modal cards and the toast all come through here first.
    detached_ = false;
    followRunningScene();
}

void KitOverlay::detach() {
    // Set before anything is removed: leaving the scene runs onExit(), whose followRunningScene()
    // would otherwise put the overlay straight into the running scene again.
    detached_ = true;
    onClose_ = nullptr;
    videoEnd_ = nullptr;
    if (modalTimer_ != 0) {
        unschedule(modalTimer_);
        modalTimer_ = 0;
    }
    removeAllChildren();
    // The nodes behind these pointers were just removed with the children, so none of the pointers
    // may be used after this.
    banner_ = modal_ = toast_ = nullptr;
    countdown_ = nullptr;
    leaderboardCard_ = nullptr;
    // The parent may hold the last reference, so this one keeps the overlay alive until the
    // removal has returned.
    const engine::RefPtr<KitOverlay> keep(this);
    removeFromParentAndCleanup(true);
}

void KitOverlay::followRunningScene() {
    // Removing and adding the node below can call onExit() and so come back here; moving_ stops
    // that second entry.
    if (moving_ || detached_) {
        return;
    }
    engine::Scene* target = engine::Director::getInstance()->getRunningScene();
    // During a fade the running scene is the transition itself, which goes away when it ends, so
    // the overlay joins the incoming scene instead.
    if (engine::TransitionFade* transition = target != nullptr ? target->asTransition() : nullptr) {
        target = transition->getInScene();
    }
    if (target == nullptr || target == getParent()) {
        return;
    }
    // Timers and actions stay: only the scene around the overlay changes.
    moving_ = true;
    // Between leaving the old scene and joining the new one the overlay has no parent, and this
    // reference keeps it from being destroyed.
    const engine::RefPtr<KitOverlay> keep(this);
    removeFromParentAndCleanup(false);
    target->addChild(this, kZOrder);
    moving_ = false;
}

void KitOverlay::onEnter() {
    engine::Node::onEnter();
    engine::EventDispatcher& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    engine::TouchHandlers touch;
    // Claims a touch only while a card is up; otherwise it answers false and the touch goes on to
    // the game. The key handlers below follow the same rule.
    touch.began = [this](const engine::Touch&) { return isModalShown(); };
    touch.swallowTouches = true;
    listeners_.push_back(dispatcher.addTouchListener(this, std::move(touch)));
    engine::KeyHandlers keys;
    keys.pressed = [this](engine::KeyCode) { return isModalShown(); };
    keys.released = [this](engine::KeyCode) { return isModalShown(); };
    listeners_.push_back(dispatcher.addKeyListener(this, std::move(keys)));
}

void KitOverlay::onExitTransitionDidStart() {
    engine::Node::onExitTransitionDidStart();
    followRunningScene();
}

void KitOverlay::onExit() {
    engine::EventDispatcher& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const engine::ListenerId id : listeners_) {
        dispatcher.removeListener(id);
    }
    // The list must be empty before followRunningScene() below, because entering the next scene
    // runs onEnter(), which fills it with new listener ids.
    listeners_.clear();
    engine::Node::onExit();
    followRunningScene();
}

bool KitOverlay::bannerCoversAControl() const {
    const engine::Node* scene = getParent();
    // The search starts at the scene but skips the overlay, so the close button of its own card
    // never hides the banner.
    return banner_ != nullptr && scene != nullptr &&
           controlUnder(scene, this, banner_->getWorldBoundingBox());
}

void KitOverlay::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld,
                       engine::Color4B parentDisplayed) {
    // Decided anew at each draw, so the band returns once no button is over it. While it stands
    // aside banner_ stays set, and isBannerShown() still answers true.
    if (banner_ != nullptr) {
        banner_->setVisible(!bannerCoversAControl());
    }
    engine::Node::visit(renderer, parentToWorld, parentDisplayed);
}

// Without an ad network the band is the game's own: its name and what a player can still find.
void KitOverlay::showBanner(const std::string&) {
    attach();
    // A repeated call keeps the band that is there, but has already moved the overlay into the
    // running scene.
    if (banner_ != nullptr) {
        return;
    }
    const engine::Vec2 origin = visibleOrigin();
    const float width = visibleSize().width;
    auto* band = engine::LayerColor::create({24, 22, 36, 255}, width, kBannerHeight);
    band->setName("kit.banner");
    band->setPosition(origin);
    // Quieter than the game's own labels, which it must never outshine.
    band->addChild(text("ZUNDRA  \u00b7  39 skins to collect in the gallery", kTitleFont, 28,
                        {150, 146, 172}, {width / 2, kBannerHeight / 2}));
    addChild(band, 0);
    banner_ = band;
}

engine::Node* KitOverlay::openModal(const std::string& name, const std::string& title,
                                    const std::string& body) {
    attach();
    // Replacing a card runs no callback. The callers refuse to open anything while a video is up,
    // so a video's end callback is never left behind by this.
    if (modal_ != nullptr) {
        closeModal();
    }
    const engine::Vec2 c = visibleCenter();
    const engine::Size size = visibleSize();
    auto* backdrop = engine::LayerColor::create({0, 0, 0, 170}, size.width, size.height);
    backdrop->setName(name);
    backdrop->setPosition(visibleOrigin());
    // The backdrop sits at the visible origin, so the center is taken relative to it before the
    // card is added as its child.
    auto* card =
        box({kPaper.r, kPaper.g, kPaper.b, 255}, kCardWidth, kCardHeight, c - visibleOrigin());
    backdrop->addChild(card);
    const engine::Vec2 top(kCardWidth / 2, kCardHeight - 70);
    card->addChild(text(title, kTitleFont, 46, kInk, top));
    if (!body.empty()) {
        card->addChild(
            text(body, kBodyFont, 30, kInk, top - engine::Vec2(0, 130), kCardWidth - 60));
    }
    // The close button is placed in design points, so its menu undoes the backdrop's offset.
    engine::Menu* menu = closeMenu([this](engine::MenuItem*) {
        // Closed after the menu's own press has finished.
        scheduleOnce([this] { pressClose(); }, 0.0);
    });
    menu->setPosition(-visibleOrigin());
    backdrop->addChild(menu, 1);
    // The card lies above the banner at 0 and below the toast at 2, so a toast can still be read
    // over an open card.
    addChild(backdrop, 1);
    modal_ = backdrop;
    return card;
}

// Takes the card down without running callbacks; that is left to pressClose() and finishVideo().
// The timer is cancelled with it, so a card opened later is not closed by the timer of an earlier
// one.
void KitOverlay::closeModal() {
    if (modal_ == nullptr) {
        return;
    }
    if (modalTimer_ != 0) {
        unschedule(modalTimer_);
        modalTimer_ = 0;
    }
    countdown_ = nullptr;
    leaderboardCard_ = nullptr;
    engine::Node* closing = modal_;
    // Cleared before the node is removed, so code that runs during the removal already sees no
    // card.
    modal_ = nullptr;
    closing->removeFromParent();
}

void KitOverlay::pressClose() {
    // The button's press arrives through a scheduled call, so the card may be gone by then, closed
    // by its timer for instance; a late press does nothing.
    if (modal_ == nullptr) {
        return;
    }
    if (videoEnd_) {
        finishVideo(false);
        return;
    }
    std::function<void()> onClose = std::move(onClose_);
    // A moved-from function has no guaranteed state, so it is emptied explicitly. This comes
    // before the callback, which may open another ad card and store its own.
    onClose_ = nullptr;
    closeModal();
    if (onClose) {
        onClose();
    }
}

void KitOverlay::showAdCard(const std::string& placement, std::function<void()> onClose) {
    if (isVideoShown()) {
        return; // an ad never cuts into a video that is playing
    }
    const AdCardWords words = adCardWords(placement);
    openModal("kit.ad", words.title, words.body);
    // The callback and the timer are set after openModal(), which closes the previous card and
    // cancels whatever modalTimer_ holds at that point.
    onClose_ = std::move(onClose);
    modalTimer_ = scheduleOnce(
        [this] {
            // This timer has just fired, so its id is forgotten and closeModal() does not try to
            // cancel it.
            modalTimer_ = 0;
            pressClose();
        },
        kAdSeconds);
}

void KitOverlay::showVideo(const std::string&, std::function<void(bool watched)> onEnd) {
    if (isVideoShown()) {
        return;
    }
    openModal("kit.video", "FREE STARS",
              "A short break, and the stars are yours.\n\nStay to the end.");
    // From here on isVideoShown() is true, which turns away ads, other videos and the leaderboard
    // until finishVideo() clears it.
    videoEnd_ = std::move(onEnd);
    const engine::Vec2 c = visibleCenter() - visibleOrigin();
    countdown_ = text("5", kTitleFont, 150, kInk, c + engine::Vec2(0, -40));
    countdown_->setName("kit.countdown");
    modal_->addChild(countdown_);
    auto* track = box({210, 210, 220, 255}, kProgressWidth, 14, c + engine::Vec2(0, -150));
    modal_->addChild(track);
    auto* bar = engine::LayerColor::create({kInk.r, kInk.g, kInk.b, 255}, kProgressWidth, 14);
    // The bar grows from nothing to its full 400 points over kVideoSeconds, in step with the
    // countdown.
    bar->setScaleX(0.0f);
    bar->runAction(engine::ScaleTo::create(kVideoSeconds, 1.0f, 1.0f));
    track->addChild(bar);
    // The cast drops any fraction, so the countdown matches the bar only while kVideoSeconds is a
    // whole number.
    tickVideo(static_cast<int>(kVideoSeconds));
}

// Each tick shows its number and schedules the next one a second later. Starting at 5, it shows 5,
// 4, 3, 2, 1 and 0, and the 0 comes after five seconds and ends the video as watched.
void KitOverlay::tickVideo(int secondsLeft) {
    if (countdown_ != nullptr) {
        countdown_->setString(std::to_string(secondsLeft));
    }
    if (secondsLeft <= 0) {
        modalTimer_ = 0;
        finishVideo(true);
        return;
    }
    modalTimer_ = scheduleOnce([this, secondsLeft] { tickVideo(secondsLeft - 1); }, 1.0);
}

void KitOverlay::finishVideo(bool watched) {
    std::function<void(bool)> onEnd = std::move(videoEnd_);
    // Emptied before the card closes and the callback runs, so the callback finds no video running
    // and can start another.
    videoEnd_ = nullptr;
    closeModal();
    if (onEnd) {
        onEnd(watched);
    }
}

void KitOverlay::openLeaderboard(LeaderboardCard* card) {
    // Holds the card while openModal() runs and until the panel has taken it as a child; if a
    // video is playing, the card is not shown at all.
    const engine::RefPtr<LeaderboardCard> keep(card);
    if (isVideoShown()) {
        return;
    }
    openModal(kLeaderboardName, "LEADERBOARD", "")->addChild(card);
    // Set last, because openModal() clears this pointer when it closes an earlier card.
    leaderboardCard_ = card;
}

void KitOverlay::showLeaderboard(const LeaderboardPanel& panel) {
    if (leaderboardCard_ == nullptr) {
        openLeaderboard(LeaderboardCard::create({}, 0, {}));
    }
    // Checked again because openLeaderboard() refuses while a video plays; the words are then
    // dropped.
    if (leaderboardCard_ != nullptr) {
        leaderboardCard_->show(panel);
    }
}

bool KitOverlay::isLeaderboardShown() const {
    return modal_ != nullptr && modal_->getName() == kLeaderboardName;
}

// Tries places from the bottom up in steps of 2 points, first avoiding buttons and text, then
// buttons alone. With the origin at 0 and a button filling the width from 0 to 100, the first free
// bottom is 102, as the tested box then starts at 100 and only touches the button.
float KitOverlay::toastBottom() const {
    const engine::Vec2 origin = visibleOrigin();
    const engine::Size size = visibleSize();
    const float left = origin.x + (size.width - kToastWidth) / 2;
    const float top = origin.y + size.height - kToastHeight - kToastMargin;
    const engine::Node* scene = getParent();
    for (const bool withText : {true, false}) {
        std::vector<engine::Rect> obstacles;
        if (scene != nullptr) {
            collectObstacles(scene, this, withText, obstacles);
        }
        // The collection skips the overlay's own nodes, so the banner is added by hand, and only
        // while it is drawn.
        if (banner_ != nullptr && banner_->isVisible()) {
            obstacles.push_back(banner_->getWorldBoundingBox());
        }
        for (float bottom = origin.y + kToastMargin; bottom <= top; bottom += 2.0f) {
            // The tested box is taller than the toast by the margin at both ends, but no wider: 80
            // points high for a toast of 76.
            const engine::Rect place(left, bottom - kToastMargin, kToastWidth,
                                     kToastHeight + 2 * kToastMargin);
            if (std::none_of(obstacles.begin(), obstacles.end(),
                             [&place](const engine::Rect& box) { return overlaps(box, place); })) {
                return bottom;
            }
        }
    }
    return top;
}

void KitOverlay::showToast(const std::string& title, const std::string& line) {
    attach();
    if (toast_ != nullptr) {
        // Stopped first so that the old toast's closing step does not run after the toast has been
        // replaced.
        toast_->stopAllActions();
        toast_->removeFromParent();
        toast_ = nullptr;
    }
    const float width = kToastWidth;
    const float height = kToastHeight;
    auto* panel = engine::LayerColor::create({kInk.r, kInk.g, kInk.b, 255}, width, height);
    // The place is chosen once, when the toast appears; it does not move if buttons or text shift
    // afterwards.
    panel->setPosition({visibleOrigin().x + (visibleSize().width - width) / 2, toastBottom()});
    panel->setName("kit.toast");
    panel->setCascadeOpacityEnabled(true); // its text fades out with it
    panel->addChild(text(title, kTitleFont, 24, {255, 214, 90}, {width / 2, height - 22}));
    panel->addChild(text(line, kBodyFont, 28, kPaper, {width / 2, 24}));
    addChild(panel, 2);
    toast_ = panel;
    panel->runAction(engine::Sequence::create(engine::DelayTime::create(kToastSeconds),
                                              engine::FadeOut::create(0.4),
                                              engine::CallFunc::create([this, panel] {
                                                  // Clears the pointer only if it still means this
                                                  // panel, so a newer toast would keep its own.
                                                  if (toast_ == panel) {
                                                      toast_ = nullptr;
                                                  }
                                                  panel->removeFromParent();
                                              })));
}

} // namespace kit
