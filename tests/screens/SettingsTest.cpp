// The Settings scene driven through touches and keys on a headless Director.
#include "screens/Settings.h"

#include "ScreenTestSupport.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemLabel.h"
#include "gameplay/Game.h"
#include "services/kit/KitOverlay.h"

#include <algorithm>

namespace {

// On the switches kPale means on and kGrey means off. kRed belongs to the reset question and to
// the buttons that open and withdraw it, and kGreen to the screen's texts.
const engine::Color3B kPale{208, 200, 177};
const engine::Color3B kGrey{100, 100, 100};
const engine::Color3B kRed{230, 65, 64};
const engine::Color3B kGreen{150, 175, 31};

// These items are hit at their positions on screen. The image buttons among them are anchored at
// their middles, so the position is also a good place to tap, unlike the bottom row, which needs
// centreOf().
const engine::Vec2 kHome{75, 1061};
const engine::Vec2 kPrivacy{320, 843};
const engine::Vec2 kSound{220, 718};
const engine::Vec2 kMusic{420, 718};
const engine::Vec2 kSymbols{565, 1061};

// Here the scene runs inside the test process, so tests can compare its nodes, the DataManager in
// memory, the store and the recorded sounds directly. A test sets data() first, calls open(), and
// then sends taps, keys and time.
class SettingsTest : public ScreenTest {
protected:
    // Saving before the scene is shown matters because entering Settings takes the switches from
    // the store, so unsaved values would be lost. The save covers the whole DataManager, and
    // therefore also keeps what makeProgress() or a test set beforehand. The result is null if the
    // running layer is not a Settings.
    Settings* open(int soundOn = 1, int musicOn = 1) {
        data()->soundOn = soundOn;
        data()->musicOn = musicOn;
        data()->saveData();
        show(Settings::createScene());
        // Clears what was recorded while the scene opened, so playedEffects() later reports just
        // the sounds caused by the test's own input.
        audio_->clearPlayedEffects();
        return runningLayer<Settings>();
    }

    // The middle of a button on screen: the bottom row is anchored by its lower edge.
    static engine::Vec2 centreOf(const engine::Node* button) {
        // The world box already accounts for the anchor. The cancel button, anchored at (0.5, 0)
        // on (410, 25), has its middle at x 410 and half its height above 25, while the reset
        // button, anchored by its right edge, has its middle left of 615.
        const engine::Rect box = button->getWorldBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }

    // Progress that a reset must erase.
    static void makeProgress() {
        // This changes memory only, so it has to come before open(), which saves it. The values
        // form a consistent save: skin 0 is owned (0), and skin 5 is worn (1) and also the
        // selected one.
        data()->starBalance = 77;
        data()->bestScore = 41;
        data()->gamesPlayed = 12;
        data()->skinStates[0] = 0;
        data()->skinStates[5] = 1;
        data()->selectedSkin = 5;
    }
};

TEST_F(SettingsTest, TheScreenIsBuiltInItsPlacesAndColours) {
    Settings* settings = open();
    ASSERT_NE(settings, nullptr);
    const auto& children = settings->getChildren();
    // The checks below index the children by their drawing order: two backgrounds, the menu, the
    // title and the credits. A wrong count has to stop the test before those reads.
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(dynamic_cast<const engine::Sprite*>(children[0].get())->getFileName(),
              "whitepixel.png");
    expectColor(children[0]->getColor(), {55, 9, 47});
    EXPECT_EQ(dynamic_cast<const engine::Sprite*>(children[1].get())->getFileName(),
              "bg-overlay-0.png");
    expectColor(children[1]->getColor(), {0, 0, 0});
    EXPECT_EQ(children[2].get(), settings->getMenu());

    const auto* title = dynamic_cast<const engine::Label*>(children[3].get());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "SETTINGS");
    EXPECT_EQ(title->getFontSize(), 72.0f);
    EXPECT_EQ(title->getPosition(), engine::Vec2(320, 1061));
    expectColor(title->getColor(), kGreen);

    engine::Label* credits = settings->getCreditsLabel();
    EXPECT_EQ(children[4].get(), credits);
    EXPECT_EQ(credits->getPosition(), engine::Vec2(320, 318));
    EXPECT_EQ(credits->getFontSize(), 48.0f);
    EXPECT_EQ(credits->getHorizontalAlignment(), engine::TextAlignment::Center);
    expectColor(credits->getColor(), kGreen);

    // One row for each image button. The reset and cancel buttons share a picture and a tint, so
    // their position, anchor and visibility tell them apart.
    struct Button {
        engine::MenuItemImage* item;
        std::string file;
        engine::Vec2 position;
        engine::Vec2 anchor;
        engine::Color3B tint;
        bool visible;
    };
    // Since open() turns sound and music on, their switches are pale, while the symbol switch
    // starts grey. Confirm and cancel exist from the start but stay hidden until the question is
    // asked.
    const std::vector<Button> buttons = {
        {settings->getHomeButton(), "btn-home.png", kHome, {0.5f, 0.5f}, kPale, true},
        {settings->getSoundButton(), "btn-sound.png", kSound, {0.5f, 0.5f}, kPale, true},
        {settings->getMusicButton(), "btn-music.png", kMusic, {0.5f, 0.5f}, kPale, true},
        {settings->getSymbolsButton(), "btn-symbols.png", kSymbols, {0.5f, 0.5f}, kGrey, true},
        {settings->getResetButton(), "btn-cancel-small.png", {615, 25}, {1, 0}, kRed, true},
        {settings->getCancelButton(), "btn-cancel-small.png", {410, 25}, {0.5f, 0}, kRed, false},
        {settings->getConfirmButton(), "btn-ok-small.png", {230, 25}, {0.5f, 0}, kPale, false},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.file);
        ASSERT_NE(b.item, nullptr);
        EXPECT_EQ(b.item->getNormalImage()->getFileName(), b.file);
        EXPECT_EQ(b.item->getSelectedImage()->getFileName(), b.file);
        // The pressed state reuses the normal picture and dims it, with an opacity of 155 out of
        // 255.
        EXPECT_EQ(b.item->getSelectedImage()->getOpacity(), 155);
        EXPECT_EQ(b.item->getWorldPosition(), b.position);
        EXPECT_EQ(b.item->getAnchorPoint(), b.anchor);
        expectColor(b.item->getColor(), b.tint);
        EXPECT_EQ(b.item->isVisible(), b.visible);
    }

    // The privacy item is looked up by the point it covers, so this also checks that a touch at
    // kPrivacy would reach it. It is a text item, which is why it is not in the image button
    // table.
    auto* privacy = dynamic_cast<engine::MenuItemLabel*>(settings->getMenu()->itemAt(kPrivacy));
    ASSERT_NE(privacy, nullptr);
    EXPECT_EQ(privacy->getLabel()->getString(), "Privacy Policy");
    EXPECT_EQ(privacy->getLabel()->getFontSize(), 32.0f);
    EXPECT_EQ(privacy->getLocalZOrder(), 8);
    expectColor(privacy->getLabel()->getColor(), kGreen);
}

TEST_F(SettingsTest, CreditsHaveSevenLinesEndingInTheVersion) {
    const std::string credits = Settings::creditsText();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with these words.
    EXPECT_EQ(credits.rfind("Developed by\n\n", 0), 0u);
    // Seven lines have six line breaks between them, with none after the last, so the text after
    // the final break is the version.
    EXPECT_EQ(std::count(credits.begin(), credits.end(), '\n'), 6);
    EXPECT_EQ(credits.substr(credits.rfind('\n') + 1), "1.0.1A");
}

TEST_F(SettingsTest, SwitchesShowTheStoredStateWhenEntering) {
    struct Case {
        int soundOn;
        int musicOn;
        engine::Color3B soundTint;
        engine::Color3B musicTint;
    };
    // All four combinations are tried, so a switch that followed the other's value would show the
    // wrong tint in one of the mixed cases.
    for (const Case& c : {Case{0, 1, kGrey, kPale}, Case{1, 0, kPale, kGrey},
                          Case{0, 0, kGrey, kGrey}, Case{1, 1, kPale, kPale}}) {
        SCOPED_TRACE(std::to_string(c.soundOn) + std::to_string(c.musicOn));
        Settings* settings = open(c.soundOn, c.musicOn);
        expectColor(settings->getSoundButton()->getColor(), c.soundTint);
        expectColor(settings->getMusicButton()->getColor(), c.musicTint);
        // Drops the current scene so that the next case enters a newly built one. `settings`
        // belongs to the old scene and must not be used after this.
        director()->reset();
    }
}

TEST_F(SettingsTest, EachSwitchTapIsShownAndSavedAtOnceAndTwoTapsRestoreIt) {
    // Starting with sound off and music on sends the two switches through their changes in
    // opposite directions: sound goes 0, 1, 0 and music 1, 0, 1.
    Settings* settings = open(0, 1);
    auto& store = engine::KeyValueStore::getInstance();

    tap(kSound);
    expectColor(settings->getSoundButton()->getColor(), kPale);
    // The store is read directly, without going through DataManager, to show that the tap itself
    // saved the value. The fallback of -1 keeps a missing key from passing as a stored 0.
    EXPECT_EQ(store.getInteger("sound.dat", -1), 1);
    tap(kSound);
    expectColor(settings->getSoundButton()->getColor(), kGrey);
    EXPECT_EQ(store.getInteger("sound.dat", -1), 0);

    tap(kMusic);
    expectColor(settings->getMusicButton()->getColor(), kGrey);
    EXPECT_EQ(store.getInteger("music.dat", -1), 0);
    // The music switch also acts at once on what is playing: the volume drops to 0 when off and
    // returns to 0.5 when on.
    EXPECT_EQ(audio_->getBackgroundMusicVolume(), 0.0f);
    tap(kMusic);
    expectColor(settings->getMusicButton()->getColor(), kPale);
    EXPECT_EQ(store.getInteger("music.dat", -1), 1);
    EXPECT_EQ(audio_->getBackgroundMusicVolume(), 0.5f);

    EXPECT_TRUE(playedEffects().empty());
}

TEST_F(SettingsTest, TheSymbolSwitchIsSavedAtOnceByTapOrKeyAndShownOnTheNextVisit) {
    // open() takes only the sound and music values, so this one is set beforehand and gets saved
    // along with them.
    data()->symbolsOn = 0;
    Settings* settings = open();
    auto& store = engine::KeyValueStore::getInstance();

    tap(kSymbols);
    expectColor(settings->getSymbolsButton()->getColor(), kPale);
    EXPECT_EQ(store.getInteger("symbols.dat", -1), 1);
    // The C key flips the same value as a tap on the button. One tap and two key presses take it
    // 0, 1, 0, 1, so it is stored as on when the scene is left.
    key(engine::KeyCode::C);
    expectColor(settings->getSymbolsButton()->getColor(), kGrey);
    EXPECT_EQ(store.getInteger("symbols.dat", -1), 0);
    key(engine::KeyCode::C);
    EXPECT_EQ(store.getInteger("symbols.dat", -1), 1);
    EXPECT_TRUE(playedEffects().empty());

    tap(kHome);
    advance(0.6);
    ASSERT_NE(runningLayer<Game>(), nullptr);
    // Memory now says off while the store still says on. The pale tint expected below can
    // therefore only come from the store being read again on the next visit.
    data()->symbolsOn = 0;
    show(Settings::createScene());
    expectColor(runningLayer<Settings>()->getSymbolsButton()->getColor(), kPale);
}

TEST_F(SettingsTest, TheSymbolSwitchCoversNothingInEitherStateAndLiesAboveTheBanner) {
    Settings* settings = open();
    const engine::Rect box = settings->getSymbolsButton()->getWorldBoundingBox();
    // The bounds are the banner's upper edge below and the 640 by 1136 design screen to the right
    // and above.
    EXPECT_GT(box.getMinY(), kit::KitOverlay::kBannerHeight);
    EXPECT_LE(box.getMaxX(), 640.0f);
    EXPECT_LE(box.getMaxY(), 1136.0f);
    // The order matters: the first pass looks at the opening state, and the second opens the
    // question and leaves it open. The list of neighbours is rebuilt each time because the
    // question changes the label's text and which buttons are visible.
    for (bool question : {false, true}) {
        SCOPED_TRACE(question ? "the reset question" : "the credits");
        if (question) {
            settings->showResetDataConfirmation();
        }
        std::vector<const engine::Node*> others(settings->getMenu()->getChildren().size());
        std::transform(settings->getMenu()->getChildren().begin(),
                       settings->getMenu()->getChildren().end(), others.begin(),
                       [](const auto& child) { return child.get(); });
        // Of the layer's own children only the labels are added. The background sprites cover the
        // screen and would overlap the switch wherever it was.
        for (const auto& child : settings->getChildren()) {
            if (dynamic_cast<const engine::Label*>(child.get()) != nullptr) {
                others.push_back(child.get());
            }
        }
        for (const engine::Node* other : others) {
            // The switch would overlap itself, and hidden buttons take up no visible space, so
            // both are passed over.
            if (other != settings->getSymbolsButton() && other->isVisible()) {
                EXPECT_FALSE(box.intersectsRect(other->getWorldBoundingBox()))
                    << other->getKind() << " at " << other->getPositionX() << ", "
                    << other->getPositionY();
            }
        }
    }
}

TEST_F(SettingsTest, TheResetQuestionAndItsWithdrawalRestoreTheCreditsExactly) {
    Settings* settings = open();
    // Kept as a copy before the question replaces the label's text, so that the text after the
    // withdrawal can be compared character for character.
    const std::string credits = settings->getCreditsLabel()->getString();
    EXPECT_EQ(credits, Settings::creditsText());

    tap(centreOf(settings->getResetButton()));
    EXPECT_EQ(settings->getCreditsLabel()->getString(), "!!! RESET ALL DATA ? !!!");
    expectColor(settings->getCreditsLabel()->getColor(), kRed);
    EXPECT_FALSE(settings->getResetButton()->isVisible());
    EXPECT_TRUE(settings->getConfirmButton()->isVisible());
    EXPECT_TRUE(settings->getCancelButton()->isVisible());

    tap(centreOf(settings->getCancelButton()));
    EXPECT_EQ(settings->getCreditsLabel()->getString(), credits);
    expectColor(settings->getCreditsLabel()->getColor(), kGreen);
    EXPECT_TRUE(settings->getResetButton()->isVisible());
    EXPECT_FALSE(settings->getConfirmButton()->isVisible());
    EXPECT_FALSE(settings->getCancelButton()->isVisible());
    EXPECT_TRUE(playedEffects().empty());
}

TEST_F(SettingsTest, HiddenButtonsCannotBePressed) {
    makeProgress();
    Settings* settings = open();
    // A hidden button still has a bounding box, so the tap lands exactly where the confirm button
    // would be. Waiting 0.6 seconds gives a wrongly started scene change time to finish and be
    // noticed.
    tap(centreOf(settings->getConfirmButton()));
    advance(0.6);
    EXPECT_EQ(runningLayer<Settings>(), settings);
    EXPECT_EQ(data()->starBalance, 77);
}

TEST_F(SettingsTest, AConfirmedResetErasesProgressKeepsTheSwitchesAndLeaves) {
    makeProgress();
    data()->symbolsOn = 1;
    // Sound off, with music and symbols on, gives the reset both kinds of switch value to
    // preserve.
    Settings* settings = open(0, 1);
    tap(centreOf(settings->getResetButton()));
    tap(centreOf(settings->getConfirmButton()));
    advance(0.6);
    Game* game = runningLayer<Game>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(data()->starBalance, 0);
    EXPECT_EQ(data()->bestScore, 0);
    EXPECT_EQ(data()->gamesPlayed, 0);
    EXPECT_EQ(data()->selectedSkin, 0);
    // The reset goes back to the starting skins and not to an empty list: skin 0 turns from owned
    // (0) to worn (1), and skin 5 from worn to locked (-1).
    EXPECT_EQ(data()->skinStates[0], 1);
    EXPECT_EQ(data()->skinStates[5], -1);
    EXPECT_EQ(data()->soundOn, 0);
    EXPECT_EQ(data()->musicOn, 1);
    EXPECT_EQ(data()->symbolsOn, 1);
    // The new scene is checked as well as the data: with symbolsOn still 1 its player carries the
    // badge, and it wears skin 0 instead of skin 5.
    EXPECT_NE(game->getPlayer()->getChildByName("badge"), nullptr);
    const engine::Node* skin = game->getPlayer()->getChildByName("skin");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(dynamic_cast<const engine::Sprite*>(skin)->getFileName(), "player-0.png");
}

TEST_F(SettingsTest, HomeDuringTheQuestionLeavesWithoutResetting) {
    makeProgress();
    Settings* settings = open();
    tap(centreOf(settings->getResetButton()));
    tap(kHome);
    EXPECT_TRUE(playedEffects().empty());
    advance(0.6);
    EXPECT_NE(runningLayer<Game>(), nullptr);
    // Reloading replaces the values in memory, so the checks below speak for the saved progress
    // too.
    data()->loadData();
    EXPECT_EQ(data()->starBalance, 77);
    EXPECT_EQ(data()->selectedSkin, 5);
}

TEST_F(SettingsTest, EscapeLeavesSilently) {
    open();
    // Escape leaves directly from the credits, without a button sound. The wait then covers the
    // change to the Game scene.
    key(engine::KeyCode::Escape);
    EXPECT_TRUE(playedEffects().empty());
    advance(0.6);
    EXPECT_NE(runningLayer<Game>(), nullptr);
}

} // namespace
