// LeaderboardCard: what the leaderboard panel shows inside its card. Two boards to choose from,
// the game's ("ALL TIME") and a day's of the daily track ("TODAY", with the days before it behind
// "<" and ">"); their words (LeaderboardPanel), one line a row, each row whose run the server
// keeps in the color of a link, to be tapped and watched; and the button that leads into the game
// under the board: on a day's board today's run or, on a past day's, that day's track for
// practice, and under the game's board the player's own best run. It shows the words it is given
// and says what was chosen or pressed; the kit fetches the boards. Laid out in the card's own
// points (KitOverlay's card, 520 x 640). Frame thread only. Depends on the engine scene graph
// (Node, Label, Menu, MenuItemLabel, LayerColor) and LeaderboardPanel.
#pragma once

#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/Node.h"
#include "services/kit/LeaderboardPanel.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kit {

class LeaderboardCard : public engine::Node {
public:
    // The past days one can go back to.
    static constexpr std::int32_t kDaysBack = 30;

    enum class Board { AllTime, Day };
    struct Choice {
        Board board = Board::AllTime;
        std::int32_t day = 0; // of the daily track, days since 1970-01-01
        bool operator==(const Choice&) const = default;
    };
    struct Handlers {
        // Another board or day was chosen: words for it should follow (show).
        std::function<void(Choice)> choose;
        std::function<void(const std::string& run, const std::string& title)> watchRow;
        // Today's run, or a past day's track for practice; empty: not offered.
        std::function<void(std::int32_t day)> playDay;
        // Empty: not offered.
        std::function<void()> watchOwnBest;
    };

    static LeaderboardCard* create(Choice first, std::int32_t today, Handlers handlers);
    std::string_view getKind() const override { return "LeaderboardCard"; }

    // Words for the board now chosen.
    void show(const LeaderboardPanel& panel);
    // A line in the source's place, while the rows stay (fetching a run, say).
    void say(const std::string& line);
    const Choice& choice() const { return choice_; }

protected:
    LeaderboardCard() = default;

private:
    void build();
    void choose(Choice choice);
    // Runs after the menu's own press has finished: the kit may change the card meanwhile.
    void later(std::function<void()> work);
    void updateChoiceButtons();

    Choice choice_;
    std::int32_t today_ = 0;
    Handlers handlers_;
    engine::Label* source_ = nullptr;
    engine::Node* rows_ = nullptr;
    engine::Menu* rowMenu_ = nullptr;
    engine::Menu* controls_ = nullptr;
    engine::MenuItemLabel* allTimeTab_ = nullptr;
    engine::MenuItemLabel* dayTab_ = nullptr;
    engine::MenuItemLabel* earlier_ = nullptr;
    engine::MenuItemLabel* later_ = nullptr;
    engine::MenuItem* playButton_ = nullptr;
    engine::Label* playLabel_ = nullptr;
    engine::MenuItem* bestButton_ = nullptr;
};

} // namespace kit
