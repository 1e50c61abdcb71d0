// The offline kit's cards as a player sees them: each one drawn over the game's dark background
// by the real renderer, and every line of text on it measured on the screenshot's pixels against
// the card behind it (contrast ratio as WCAG defines it; 4.5:1 is the least for body text).
#include "app/GameIdentity.h"
#include "engine/platform/HeadlessView.h"
#include "engine/render/AssetPaths.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "services/kit/KitOverlay.h"
#include "support/PngImage.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Rgb c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(Rgb a, Rgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a line of text on a screenshot of the design size: the card's color is the
// commonest pixel in the text's box, the text's own is the pixel that stands out most from it (the
// middle of a stroke).
double textContrast(const PngImage& shot, const engine::Rect& box) {
    std::map<Rgb, int> counts;
    std::vector<Rgb> pixels;
    const int x0 = std::max(0, static_cast<int>(std::ceil(box.getMinX())));
    const int x1 = std::min(shot.width() - 1, static_cast<int>(box.getMaxX()));
    const int y0 = std::max(0, static_cast<int>(std::ceil(box.getMinY())));
    const int y1 = std::min(shot.height() - 1, static_cast<int>(box.getMaxY()));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            pixels.push_back(shot.pixelAtDesign(x, y));
            ++counts[pixels.back()];
        }
    }
    if (pixels.empty()) {
        return 0.0;
    }
    const Rgb card = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                         return a.second < b.second;
                     })->first;
    double best = 1.0;
    for (const Rgb p : pixels) {
        best = std::max(best, contrast(p, card));
    }
    return best;
}

void collectLabels(engine::Node* node, std::vector<engine::Label*>& out) {
    if (!node->isVisible()) {
        return;
    }
    if (auto* label = dynamic_cast<engine::Label*>(node); label != nullptr) {
        if (!label->getString().empty()) {
            out.push_back(label);
        }
    }
    for (const auto& child : node->getChildren()) {
        collectLabels(child.get(), out);
    }
}

class KitCardsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::AssetPaths::setRoot(ZUNDRA_ASSET_DIR);
        view() = engine::HeadlessView::make(kGameDesignSize);
        ASSERT_TRUE(view()) << "no offscreen view";
        view()->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    }
    static void TearDownTestSuite() {
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setView(nullptr);
        view().reset();
    }

    void SetUp() override {
        director()->reset();
        director()->setView(view().get());
        // The game's own background color behind every card.
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create({55, 9, 47, 255}));
        director()->runWithScene(scene);
        director()->mainLoop(0.0, false);
        overlay = kit::KitOverlay::create();
        overlay->attach();
    }
    void TearDown() override {
        overlay->detach();
        director()->reset();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static std::unique_ptr<engine::HeadlessView>& view() {
        static std::unique_ptr<engine::HeadlessView> instance;
        return instance;
    }

    // Draws the frame and measures every line of text the named card shows.
    void expectReadable(const std::string& cardName, int expectedLines) {
        director()->mainLoop(0.1, false);
        const std::string png = folder.file(cardName + ".png");
        ASSERT_TRUE(director()->drawFrameTo(png));
        const std::optional<PngImage> shot = PngImage::load(png);
        ASSERT_TRUE(shot);
        engine::Node* card = overlay->getChildByName(cardName);
        ASSERT_NE(card, nullptr) << cardName;
        std::vector<engine::Label*> labels;
        collectLabels(card, labels);
        EXPECT_EQ(static_cast<int>(labels.size()), expectedLines) << cardName;
        for (engine::Label* label : labels) {
            const double ratio = textContrast(*shot, label->getWorldBoundingBox());
            EXPECT_GE(ratio, 4.5) << cardName << ": \"" << label->getString() << "\"";
        }
    }

    TempDir folder;
    kit::KitOverlay* overlay = nullptr;
};

TEST_F(KitCardsTest, TheBannerReadsClearly) {
    overlay->showBanner("mainbanner");
    expectReadable("kit.banner", 1);
}

TEST_F(KitCardsTest, TheRewardedVideoReadsClearly) {
    overlay->showVideo("vungle", [](bool) {});
    expectReadable("kit.video", 4); // title, body, countdown, close
}

// Both boards of the panel, offline and with a full online board: every line reads clearly, the
// rows stay above the buttons into the game, and those above the close button.
TEST_F(KitCardsTest, TheLeaderboardReadsClearlyAndKeepsItsPartsApart) {
    constexpr std::int32_t kToday = 19'782;
    kit::LeaderboardCard::Handlers handlers;
    handlers.choose = [](kit::LeaderboardCard::Choice) {};
    handlers.watchRow = [](const std::string&, const std::string&) {};
    handlers.playDay = [](std::int32_t) {};
    handlers.watchOwnBest = [] {};
    protocol::Board board;
    for (int rank = 1; rank <= 10; ++rank) {
        board.top.push_back({rank, "Player-" + std::to_string(rank), 200 - rank, false,
                             rank % 2 == 0 ? "0123456789abcdef" : ""});
    }
    board.own = protocol::Entry{1234, "Me", 40, true, ""};
    board.players = 56789;
    struct Case {
        const char* name;
        kit::LeaderboardCard::Board shows;
        kit::LeaderboardPanel words;
        int lines; // the title, two tabs, the source, the rows, a button into the game, close
    };
    using Shows = kit::LeaderboardCard::Board;
    const Case cases[] = {
        {"offline", Shows::AllTime,
         kit::LeaderboardPanel::offline({{37, "2026-11-02"}, {12, "2026-11-01"}}, true), 8},
        {"online", Shows::AllTime, kit::LeaderboardPanel::online(board), 17},
        // The day's board has "<" for the day before too.
        {"offline day", Shows::Day,
         kit::LeaderboardPanel::offlineDay("2024-02-29", true, 23, false), 8},
        {"online day", Shows::Day, kit::LeaderboardPanel::day(board, "2024-02-29", true), 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        overlay->openLeaderboard(kit::LeaderboardCard::create({c.shows, kToday}, kToday, handlers));
        overlay->showLeaderboard(c.words);
        expectReadable("kit.leaderboard", c.lines);
        engine::Node* card = overlay->leaderboardCard();
        ASSERT_NE(card, nullptr);
        const engine::Node* action = card->getChildren().front()->getChildByName(
            c.shows == Shows::Day ? "kit.leaderboard.play" : "kit.leaderboard.best");
        ASSERT_NE(action, nullptr);
        const engine::Rect actionBox = action->getWorldBoundingBox();
        EXPECT_GT(actionBox.getMinY(), kit::KitOverlay::closeButtonPosition().y + 38);
        std::vector<engine::Label*> labels;
        collectLabels(card, labels);
        for (engine::Label* label : labels) {
            const engine::Rect box = label->getWorldBoundingBox();
            if (box.getMidY() > actionBox.getMaxY()) {
                EXPECT_GT(box.getMinY(), actionBox.getMaxY()) << label->getString();
            }
        }
    }
    // The rows whose run the server keeps are the ones to tap.
    EXPECT_EQ(kit::LeaderboardPanel::online(board).watchable.size(), 5u);
}

TEST_F(KitCardsTest, TheAdCardReadsClearly) {
    overlay->showAdCard("gameover", [] {});
    expectReadable("kit.ad", 3);
}

TEST_F(KitCardsTest, TheAchievementToastReadsClearlyAndFadesWithItsText) {
    overlay->showToast("ACHIEVEMENT UNLOCKED", "score10");
    expectReadable("kit.toast", 2);
    engine::Node* toast = overlay->getChildByName("kit.toast");
    std::vector<engine::Label*> labels;
    collectLabels(toast, labels);
    ASSERT_FALSE(labels.empty());
    const engine::RefPtr<engine::Label> text(labels.front());
    director()->mainLoop(kit::KitOverlay::kToastSeconds + 0.2 - 0.1, false); // into the fade
    EXPECT_LT(text->getDisplayedOpacity(), 200);
}

} // namespace
