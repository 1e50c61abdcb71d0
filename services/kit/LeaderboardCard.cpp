/*
 * Builds a card of tabs, day arrows, a source line and rows, and keeps them in step with the board
 * chosen. The controls are made once in build; show replaces only the source line and the rows. A
 * press on a tab or arrow goes through choose, which checks the day, updates the controls and then
 * tells the handler, and the handler's owner is expected to answer with show. Handlers are called
 * through later, so that they may change or close the card without disturbing the menu that is
 * still handling the press.
 */
#include "services/kit/LeaderboardCard.h"

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItemLabel.h"
#include "gameplay/run/DailyTrack.h"

#include <sstream>

namespace kit {

namespace {

constexpr const char* kTitleFont = "eurof35.ttf";
constexpr const char* kBodyFont = "fonts/arial.ttf";
constexpr float kCardWidth = 520.0f;
// From the top of the card down: the card's title, the tabs, the source line, the rows; the
// buttons into the game sit just above the close button.
constexpr float kTabsY = 512.0f;
constexpr float kSourceY = 474.0f;
// Row n sits at 448 - 23 * n: the first at 448, the tenth at 241. A blank line and the player's
// own line after ten rows end at 195, still above the buttons at kActionsY.
constexpr float kRowsTop = 448.0f;
constexpr float kRowHeight = 23.0f;
constexpr float kActionsY = 150.0f;
constexpr float kActionWidth = 230.0f;
constexpr float kActionHeight = 48.0f;

const engine::Color3B kInk{34, 30, 52};
const engine::Color3B kQuiet{105, 101, 120};
const engine::Color3B kLink{28, 84, 190};
const engine::Color3B kPaper{255, 255, 255};

engine::Label* line(const std::string& text, const char* font, float size, engine::Color3B color,
                    float width = 0.0f) {
    auto* label = engine::Label::createWithTTF(text, font, size, engine::Size(width, 0.0f),
                                               engine::TextAlignment::Center);
    label->setColor(color);
    return label;
}

engine::MenuItemLabel* textButton(const std::string& text, float size,
                                  engine::MenuCallback onPress) {
    return engine::MenuItemLabel::create(line(text, kTitleFont, size, kInk), std::move(onPress));
}

// A dark button like the card's close button, smaller.
engine::MenuItem* darkButton(const std::string& text, engine::MenuCallback onPress,
                             engine::Label** label) {
    // The label is handed back through the pointer so that a caller can change its text later; the
    // button itself offers no way to reach it.
    auto* button = engine::MenuItem::create(std::move(onPress));
    button->setContentSize({kActionWidth, kActionHeight});
    button->addChild(
        engine::LayerColor::create({kInk.r, kInk.g, kInk.b, 255}, kActionWidth, kActionHeight));
    *label = line(text, kTitleFont, 22, kPaper);
    (*label)->setPosition({kActionWidth / 2, kActionHeight / 2});
    button->addChild(*label);
    return button;
}

} // namespace

LeaderboardCard* LeaderboardCard::create(Choice first, std::int32_t today, Handlers handlers) {
    auto* card = new LeaderboardCard();
    // The choice, the day and the handlers must be in place before build, which reads them to
    // decide which buttons exist and how the tabs look at first.
    card->choice_ = first;
    card->today_ = today;
    card->handlers_ = std::move(handlers);
    const bool ok = card->init();
    if (ok) {
        card->build();
    }
    return engine::finishCreate(card, ok);
}

void LeaderboardCard::build() {
    setName("kit.leaderboard.card");
    // The day is carried along unused by the all-time board, because choose checks its range for
    // either board.
    allTimeTab_ = textButton("ALL TIME", 26, [this](engine::MenuItem*) {
        choose({Board::AllTime, choice_.day});
    });
    allTimeTab_->setPosition({150, kTabsY});
    // Leads back to today even from a past day, while the arrows move one day from the day now
    // chosen.
    dayTab_ = textButton("TODAY", 26, [this](engine::MenuItem*) { choose({Board::Day, today_}); });
    dayTab_->setPosition({370, kTabsY});
    earlier_ = textButton("<", 30, [this](engine::MenuItem*) {
        choose({Board::Day, choice_.day - 1});
    });
    earlier_->setPosition({36, kSourceY});
    later_ = textButton(">", 30, [this](engine::MenuItem*) {
        choose({Board::Day, choice_.day + 1});
    });
    later_->setPosition({kCardWidth - 36, kSourceY});
    controls_ = engine::Menu::create(allTimeTab_, dayTab_, earlier_, later_);
    controls_->setPosition({0, 0});
    // Without a handler the button is not made and its pointer stays null, which
    // updateChoiceButtons checks for. The two action buttons share one position, as only one of
    // them is visible at a time.
    if (handlers_.playDay) {
        playButton_ = darkButton(
            "TODAY'S RUN",
            [this](engine::MenuItem*) { later([this] { handlers_.playDay(choice_.day); }); },
            &playLabel_);
        playButton_->setName("kit.leaderboard.play");
        playButton_->setPosition({kCardWidth / 2, kActionsY});
        controls_->addChild(playButton_);
    }
    if (handlers_.watchOwnBest) {
        // This text never changes, so its label is not kept in a member as playLabel_ is.
        engine::Label* label = nullptr;
        bestButton_ = darkButton(
            "MY BEST RUN",
            [this](engine::MenuItem*) { later([this] { handlers_.watchOwnBest(); }); }, &label);
        bestButton_->setName("kit.leaderboard.best");
        bestButton_->setPosition({kCardWidth / 2, kActionsY});
        controls_->addChild(bestButton_);
    }
    addChild(controls_);

    source_ = line("", kBodyFont, 20, kInk, kCardWidth - 110);
    source_->setPosition({kCardWidth / 2, kSourceY});
    addChild(source_);
    rows_ = engine::Node::create();
    addChild(rows_);
    // Comes last because it touches the tabs, the arrows, the controls and the optional buttons
    // made above.
    updateChoiceButtons();
}

void LeaderboardCard::choose(Choice choice) {
    // With today_ at 20000, days 19970 to 20000 pass and anything else leaves the card as it was.
    // Choosing the same board again is let through, so it asks for fresh words.
    if (choice.day > today_ || choice.day < today_ - kDaysBack) {
        return;
    }
    choice_ = choice;
    updateChoiceButtons();
    // The handler gets the choice as it stands when the work runs, not a copy from the moment of
    // the press.
    later([this] { handlers_.choose(choice_); });
}

void LeaderboardCard::later(std::function<void()> work) {
    scheduleOnce(std::move(work), 0.0);
}

void LeaderboardCard::updateChoiceButtons() {
    const bool onDay = choice_.board == Board::Day;
    // A card that only shows words has no boards to choose from.
    controls_->setVisible(static_cast<bool>(handlers_.choose));
    allTimeTab_->getLabel()->setColor(onDay ? kQuiet : kInk);
    dayTab_->getLabel()->setColor(onDay ? kInk : kQuiet);
    dayTab_->setString(onDay && choice_.day != today_ ? "DAY" : "TODAY");
    // With today_ at 20000, "<" shows from day 19971 up and ">" up to day 19999, so a visible
    // arrow leads to a day that choose accepts.
    earlier_->setVisible(onDay && choice_.day > today_ - kDaysBack);
    later_->setVisible(onDay && choice_.day < today_);
    if (playButton_ != nullptr) {
        playButton_->setVisible(onDay);
        playLabel_->setString(choice_.day == today_ ? "TODAY'S RUN" : "PRACTISE");
    }
    if (bestButton_ != nullptr) {
        bestButton_->setVisible(!onDay);
    }
}

void LeaderboardCard::show(const LeaderboardPanel& panel) {
    source_->setString(panel.source);
    rows_->removeAllChildren();
    // The old menu went with the other children of rows_, so each show needs a new one. The member
    // must not be used between the removal and this line.
    rowMenu_ = engine::Menu::create();
    rowMenu_->setPosition({0, 0});
    std::istringstream lines(panel.rows);
    std::size_t index = 0;
    // Blank lines are counted too: they leave a gap of one row and keep the index in step with
    // Watchable::line. A newline at the very end adds no row.
    for (std::string text; std::getline(lines, text); ++index) {
        const engine::Vec2 place(kCardWidth / 2, kRowsTop - kRowHeight * static_cast<float>(index));
        const LeaderboardPanel::Watchable* run = nullptr;
        for (const LeaderboardPanel::Watchable& watchable : panel.watchable) {
            run = watchable.line == index ? &watchable : run;
        }
        engine::Label* label = line(text, kBodyFont, 21, run != nullptr ? kLink : kInk);
        if (run == nullptr) {
            label->setPosition(place);
            rows_->addChild(label);
            continue;
        }
        // The id and title are copied into the callback, since the panel is only borrowed for this
        // call and a tap comes later.
        auto* item = engine::MenuItemLabel::create(
            label, [this, id = run->run, title = run->title](engine::MenuItem*) {
                if (handlers_.watchRow) {
                    later([this, id, title] { handlers_.watchRow(id, title); });
                }
            });
        item->setName("kit.leaderboard.run");
        item->setPosition(place);
        rowMenu_->addChild(item);
    }
    rows_->addChild(rowMenu_);
}

void LeaderboardCard::say(const std::string& text) {
    // Overwrites the board's source line, which comes back only when show is called again.
    source_->setString(text);
}

} // namespace kit
