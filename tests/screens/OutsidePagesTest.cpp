// Outside pages and navigation: the addresses are acceptable web addresses, every page goes to the
// opener program as one argument (never through a shell), and the Game scene's leaving buttons
// keep their sound rules.
#include "ScreenTestSupport.h"
#include "engine/platform/UrlOpener.h"
#include "gameplay/Game.h"
#include "screens/Settings.h"
#include "screens/StudioSettings.h"
#include "screens/Unlockables.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Puts a recorder in place of the opener: it writes its argument count, then each argument on a
// line of its own, to a file the test reads back.
class OutsidePagesTest : public ScreenTest {
protected:
    // The base class sets up the screen services first. Once the recorder is set as the program,
    // opening a page starts the script and no browser.
    void SetUp() override {
        ScreenTest::SetUp();
        record_ = dir_.path() / "call";
        const fs::path recorder = dir_.path() / "recorder";
        // The script writes to a .part file and renames it when done, because the test polls for
        // the final name and must not read half a record. One argument gives two lines: 1, then
        // the argument. The temporary stream closes at the end of this statement, so the script is
        // complete before it is used.
        std::ofstream(recorder) << "#!/bin/sh\n"
                                << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' "
                                   "\"$a\"; done; } > '"
                                << record_.string() << ".part'\nmv '" << record_.string()
                                << ".part' '" << record_.string() << "'\n";
        // Without the execute permission the script could not be started as a program.
        fs::permissions(recorder, fs::perms::owner_all);
        // The opener's program is shared by the whole process, so the old one is kept for TearDown
        // to put back; otherwise later tests would call this test's recorder.
        previousProgram_ = engine::UrlOpener::getProgram();
        engine::UrlOpener::setProgram(recorder.string());
    }

    void TearDown() override {
        engine::UrlOpener::setProgram(previousProgram_);
        ScreenTest::TearDown();
    }

    // The arguments of the one call the recorder saw, waiting a few seconds for it at most.
    std::vector<std::string> recordedArguments() const {
        // The recorder runs as a process of its own and may finish after the opening call has
        // returned, hence the wait. The steady clock keeps the limit right if the system time
        // changes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!fs::exists(record_) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(record_);
        std::string line;
        std::vector<std::string> lines;
        while (std::getline(in, line)) {
            lines.push_back(line);
        }
        // The first line must equal the number of lines after it. A timeout leaves no lines, and
        // an argument with a line break gives too many; both return the marker text, which no
        // expected address equals. The empty check comes first because front() needs an element.
        if (lines.empty() || std::to_string(lines.size() - 1) != lines.front()) {
            return {"<no complete call recorded>"};
        }
        return {lines.begin() + 1, lines.end()};
    }

    // Clears the effects after the scene has entered, so tests see only the sounds of their own
    // call. The result is null if no Game layer runs, so callers assert it first.
    Game* openGame() {
        show(Game::createScene());
        audio_->clearPlayedEffects();
        return runningLayer<Game>();
    }

    TempDir dir_;
    // This file's existence is the signal that a call was recorded completely.
    fs::path record_;
    std::string previousProgram_;
};

TEST_F(OutsidePagesTest, EveryStudioAddressIsAnAcceptedWebAddress) {
    for (std::string_view url :
         {studio::kMoreGamesUrl, studio::kFacebookPageUrl, studio::kPrivacyPolicyUrl}) {
        EXPECT_TRUE(engine::UrlOpener::isAllowedUrl(url)) << url;
    }
}

TEST_F(OutsidePagesTest, AnAddressWithShellCharactersArrivesAsOneArgument) {
    // A shell reading the address would create this file, through the part after the semicolon or
    // the one in $( ). ${IFS} stands for a space there, so the address itself contains none.
    const fs::path marker = dir_.path() / "pwned";
    const std::string url = "https://velastrim.example/a;touch${IFS}" + marker.string() +
                            "&b=$(touch${IFS}" + marker.string() + ")|`id`";
    ASSERT_TRUE(engine::UrlOpener::openUrl(url));
    EXPECT_EQ(recordedArguments(), std::vector<std::string>{url});
    // Checked after the wait for the record, when the opener program has already run.
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(OutsidePagesTest, ThePrivacyButtonOpensThePrivacyPageSilently) {
    show(Settings::createScene());
    audio_->clearPlayedEffects();
    // Goes through a real touch, so the button's place in the layout is tested along with its
    // action.
    tap({320, 843});
    EXPECT_EQ(recordedArguments(),
              std::vector<std::string>{std::string(studio::kPrivacyPolicyUrl)});
    EXPECT_TRUE(playedEffects().empty());
}

TEST_F(OutsidePagesTest, TheLikeButtonOpensTheFacebookPageWithoutASound) {
    Game* game = openGame();
    ASSERT_NE(game, nullptr);
    game->openFBPage();
    EXPECT_EQ(recordedArguments(), std::vector<std::string>{std::string(studio::kFacebookPageUrl)});
    EXPECT_TRUE(playedEffects().empty());
}

TEST_F(OutsidePagesTest, ShareOpensTheSamePageWithOneButtonSound) {
    Game* game = openGame();
    ASSERT_NE(game, nullptr);
    game->shareResult();
    EXPECT_EQ(recordedArguments(), std::vector<std::string>{std::string(studio::kFacebookPageUrl)});
    // The whole list is compared, so a second button sound would fail as well.
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"tsk.mp3"});
}

TEST_F(OutsidePagesTest, MoreGamesOpensTheStorePageWithTheButtonSound) {
    Game* game = openGame();
    ASSERT_NE(game, nullptr);
    game->openMoreGames();
    EXPECT_EQ(recordedArguments(), std::vector<std::string>{std::string(studio::kMoreGamesUrl)});
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"tsk.mp3"});
}

TEST_F(OutsidePagesTest, RankingPlaysTheButtonSoundAndLeavesTheSceneAsItIs) {
    Game* game = openGame();
    ASSERT_NE(game, nullptr);
    game->openRanking();
    // Runs about 36 frames of 1/60 s, time for a scene change to show if one had been asked for.
    advance(0.6);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"tsk.mp3"});
    // Compares the pointer, so a newly made Game scene would fail too.
    EXPECT_EQ(runningLayer<Game>(), game);
}

TEST_F(OutsidePagesTest, TheGalleryAndSettingsButtonsFadeToTheirScenes) {
    Game* game = openGame();
    ASSERT_NE(game, nullptr);
    game->gotoUnlockables();
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"tsk.mp3"});
    // runningLayer also looks into a running transition, so the check does not depend on the fade
    // having ended.
    advance(0.6);
    ASSERT_NE(runningLayer<Unlockables>(), nullptr);

    director()->replaceScene(Game::createScene());
    // Lets the new Game scene enter before its sounds are cleared. The earlier game pointer
    // belongs to a scene that has been left, so the layer is looked up again below.
    frame();
    audio_->clearPlayedEffects();
    runningLayer<Game>()->gotoSettings();
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"tsk.mp3"});
    advance(0.6);
    EXPECT_NE(runningLayer<Settings>(), nullptr);
}

} // namespace
