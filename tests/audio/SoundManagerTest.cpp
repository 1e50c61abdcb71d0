/*
 * Drives the SoundManager singleton against an in-memory audio engine and key-value store, then
 * checks what those two recorded. The manager and DataManager live on from test to test, so each
 * test installs new back ends and loads the data again before it makes a sound. Plain tests call
 * the manager and look at the result at once. The volume ramps are nodes that change over time, so
 * their fixture also runs a scene and steps the director frame by frame.
 */
#include "audio/SoundManager.h"

#include "data/DataManager.h"
#include "engine/audio/null/AudioEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/memory/KeyValueStore.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fresh = std::make_unique<engine::null::AudioEngine>();
        // The raw pointer is taken before the move, because install takes the ownership and leaves
        // fresh empty. The store below is handled the same way.
        audio = fresh.get();
        engine::AudioEngine::install(std::move(fresh));
        auto store = std::make_unique<engine::memory::KeyValueStore>();
        saved = store.get();
        engine::KeyValueStore::install(std::move(store));
        // Loaded only once the new store is in place. Tests switch sound or music off on the
        // shared DataManager, and the later ones count on both being on again here.
        data->loadData();
    }
    void TearDown() override {
        engine::AudioEngine::install(nullptr);
        engine::KeyValueStore::install(nullptr);
    }

    SoundManager* sound = SoundManager::getInstance();
    DataManager* data = DataManager::getInstance();
    engine::null::AudioEngine* audio = nullptr;
    engine::memory::KeyValueStore* saved = nullptr;
};

TEST_F(SoundManagerTest, EachEffectPlaysItsFileOnceAtItsGainPitchOneAndCentre) {
    struct Expected {
        SFX sfx;
        const char* file;
        float gain;
    };
    // SFX_BEAT and SFX_CLAP share a file and differ only in gain. SFX_STAR is left out because its
    // pitch varies with the count.
    const Expected table[] = {{SFX_THUMP, "thump.mp3", 1.0f}, {SFX_SWAP, "tsk.mp3", 0.6f},
                              {SFX_BEAT, "clap.mp3", 0.2f},   {SFX_CLAP, "clap.mp3", 0.5f},
                              {SFX_BUTTON, "tsk.mp3", 0.6f},  {SFX_CRASH, "chiang.mp3", 0.75f}};
    for (const Expected& e : table) {
        audio->clearPlayedEffects();
        // A count of 17 would take the star effect to its top pitch, so a pitch of 1 here shows
        // that these effects ignore the count.
        sound->playSFXFor(e.sfx, 17);
        ASSERT_EQ(audio->playedEffects().size(), 1u) << e.file;
        const auto& played = audio->playedEffects().front();
        EXPECT_EQ(played.file, e.file);
        EXPECT_FLOAT_EQ(played.gain, e.gain) << e.file;
        EXPECT_FLOAT_EQ(played.pitch, 1.0f) << e.file;
        EXPECT_FLOAT_EQ(played.pan, 0.0f);
        EXPECT_FALSE(played.loop);
    }
}

TEST_F(SoundManagerTest, StarPitchFollowsTheCountWithinHalfToDouble) {
    // The pitch is 0.5 plus 0.1 for each count, held between 0.5 and 2.0: 7 gives 1.2, and 20
    // would give 2.5 but stays at 2.0. The two int limits would show up arithmetic that wraps
    // before the limit is applied.
    const std::pair<int, float> table[] = {{0, 0.5f},
                                           {5, 1.0f},
                                           {7, 1.2f},
                                           {15, 2.0f},
                                           {20, 2.0f},
                                           {-3, 0.5f},
                                           {std::numeric_limits<int>::max(), 2.0f},
                                           {std::numeric_limits<int>::min(), 0.5f}};
    for (const auto& [n, pitch] : table) {
        audio->clearPlayedEffects();
        sound->playSFXFor(SFX_STAR, n);
        ASSERT_EQ(audio->playedEffects().size(), 1u);
        EXPECT_EQ(audio->playedEffects().front().file, "bling1.mp3");
        EXPECT_FLOAT_EQ(audio->playedEffects().front().gain, 0.2f);
        EXPECT_FLOAT_EQ(audio->playedEffects().front().pitch, pitch) << n;
    }
}

TEST_F(SoundManagerTest, NothingPlaysWithSoundOffOrForAnUnknownEffect) {
    // These two values lie just outside the 0 to 6 looped over below. They are tried while the
    // sound is still on, so the silence comes from the value and not from the switch.
    sound->playSFXFor(static_cast<SFX>(-1), 0);
    sound->playSFXFor(static_cast<SFX>(7), 0);
    data->soundOn = 0;
    for (int value = 0; value < 7; ++value) {
        sound->playSFXFor(static_cast<SFX>(value), 3);
    }
    EXPECT_TRUE(audio->playedEffects().empty());
}

TEST_F(SoundManagerTest, VibratesItsTwoPatternsOnlyWithTheSoundSwitchOn) {
    std::vector<engine::Haptics::Pattern> felt;
    engine::Haptics::setObserver([&felt](const engine::Haptics::Pattern& p) { felt.push_back(p); });
    sound->vibrateFor(Haptic::RunLost);
    sound->vibrateFor(Haptic::NewBest);
    data->soundOn = 0;
    sound->vibrateFor(Haptic::RunLost);
    sound->vibrateFor(Haptic::NewBest);
    // The observer holds a reference to the local felt, so it is removed before the ASSERT, which
    // can leave the test early.
    engine::Haptics::setObserver(nullptr);
    ASSERT_EQ(felt.size(), 2u);
    EXPECT_EQ(felt[0], (engine::Haptics::Pattern{60}));
    EXPECT_EQ(felt[1], (engine::Haptics::Pattern{40, 60, 40, 60, 120}));
}

TEST_F(SoundManagerTest, MusicStartsOnceLoopedAtTheSwitchVolume) {
    sound->playBGM();
    EXPECT_EQ(audio->musicFile(), "bgm-1.mp3");
    EXPECT_TRUE(audio->musicLoops());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);

    // Moved off 0.5 so that a second playBGM which restarted the music or set its volume again
    // would be noticed.
    audio->setBackgroundMusicVolume(0.2f);
    sound->playBGM();
    EXPECT_EQ(audio->musicStartCount(), 1);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.2f);
}

TEST_F(SoundManagerTest, MusicSwitchedOffPlaysMutedAndHasNoRamps) {
    data->musicOn = 0;
    sound->playBGM();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    // With the music off there is no ramp node at all, so a caller has to check for null before
    // adding it to a scene.
    EXPECT_EQ(sound->softenBGM(), nullptr);
    EXPECT_EQ(sound->louderBGM(), nullptr);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
}

TEST_F(SoundManagerTest, TogglesFlipSaveAndSetTheMusicVolumeAtOnce) {
    sound->playBGM();
    EXPECT_FALSE(sound->toggleBGMVol());
    // The default of -1 tells a key that was never saved from a saved 0.
    EXPECT_EQ(saved->getInteger("music.dat", -1), 0);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    EXPECT_TRUE(sound->toggleBGMVol());
    EXPECT_EQ(saved->getInteger("music.dat", -1), 1);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);

    // The music toggles above may have flushed already, so the sound toggle is measured from this
    // count: one toggle, one flush.
    const int flushes = saved->flushCount();
    EXPECT_FALSE(sound->toggleSFXVol());
    EXPECT_EQ(data->soundOn, 0);
    EXPECT_EQ(saved->getInteger("sound.dat", -1), 0);
    EXPECT_EQ(saved->flushCount(), flushes + 1);
    EXPECT_TRUE(sound->toggleSFXVol());
    EXPECT_EQ(saved->getInteger("sound.dat", -1), 1);
}

class RampTest : public SoundManagerTest {
protected:
    void SetUp() override {
        SoundManagerTest::SetUp();
        director->reset();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0.0, false);
        sound->playBGM();
    }
    void TearDown() override {
        // The director is reset while the audio engine is still installed, the reverse of the
        // order in SetUp.
        director->reset();
        SoundManagerTest::TearDown();
    }

    // Runs frames of an awkward length and checks the volume after each against the step due.
    void expectRamp(engine::Node* ramp, const std::vector<float>& steps) {
        ASSERT_NE(ramp, nullptr);
        // Held here so it can be asked about after it has removed itself.
        const engine::RefPtr<engine::Node> held(ramp);
        scene->addChild(ramp);
        // No frame checked ends on a multiple of 0.1, so rounding cannot decide which step is due.
        // The last one is frame 19, at 0.665.
        constexpr double kFrame = 0.035;
        for (int frame = 1; frame * kFrame < 0.7; ++frame) {
            director->mainLoop(kFrame, false);
            const double time = frame * kFrame;
            // Each step lasts 0.1 and the first applies from the first frame: 0.07 gives index 0,
            // 0.105 gives 1. The last step is held from 0.5 on, so 0.63 gives 5, not 6. The ramp
            // is still attached at 0.595 and gone at 0.63.
            const auto step = std::min<std::size_t>(static_cast<std::size_t>(time / 0.1), 5);
            EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), steps[step]) << time;
            EXPECT_EQ(ramp->getParent() == nullptr, time >= 0.6) << time;
        }
    }

    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = nullptr;
};

TEST_F(RampTest, SoftenStepsDownToTheRunVolumeThenRemovesItself) {
    expectRamp(sound->softenBGM(), {0.45f, 0.40f, 0.35f, 0.30f, 0.25f, 0.20f});
}

TEST_F(RampTest, LouderStepsBackUpThenRemovesItself) {
    // The music is at 0.5 when this ramp starts, yet the first step expected is 0.25: the steps
    // are fixed volumes, not changes to the current one.
    expectRamp(sound->louderBGM(), {0.25f, 0.30f, 0.35f, 0.40f, 0.45f, 0.50f});
}

} // namespace
