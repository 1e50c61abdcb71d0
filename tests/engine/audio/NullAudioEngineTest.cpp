/*
 * Checks the engine slot shared by the whole process, the resolving of asset names, and the null
 * engine, which keeps a record of the calls made to it. Only the first test touches the shared
 * slot, and it ends by installing nullptr so that nothing of its own stays behind; the others work
 * on a local engine. Calls go in through the playback interface and are read back, after clamping,
 * through the null engine's accessors.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/AudioEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(AudioEngineInstance, IsNullUntilInstalledAndKeepsTheAssetRootAcrossInstalls) {
    // Installing nullptr puts a null engine in the slot, so the test does not depend on what ran
    // before it.
    engine::AudioEngine::install(nullptr);
    auto* initial = dynamic_cast<engine::null::AudioEngine*>(&engine::AudioEngine::getInstance());
    ASSERT_NE(initial, nullptr);
    initial->setAssetRoot("/game/assets");

    auto replacement = std::make_unique<engine::null::AudioEngine>();
    // Taken before the move, which leaves replacement empty.
    const auto* installed = replacement.get();
    engine::AudioEngine::install(std::move(replacement));
    EXPECT_EQ(&engine::AudioEngine::getInstance(), installed);
    // The replacement had no root of its own and takes over that of the engine it replaces. The
    // next block shows that a root set beforehand wins.
    EXPECT_EQ(engine::AudioEngine::getInstance().getAssetRoot(), "/game/assets");

    auto ownRoot = std::make_unique<engine::null::AudioEngine>();
    ownRoot->setAssetRoot("/elsewhere");
    engine::AudioEngine::install(std::move(ownRoot));
    EXPECT_EQ(engine::AudioEngine::getInstance().getAssetRoot(), "/elsewhere");
    engine::AudioEngine::install(nullptr);
}

TEST(AudioEngineResolve, RelativeNamesLiveBelowTheRootAbsoluteOnesPassThrough) {
    engine::null::AudioEngine audio;
    // With no root set the name comes back unchanged, without a leading slash.
    EXPECT_EQ(audio.resolve("clap.mp3"), "clap.mp3");
    audio.setAssetRoot("/game/assets");
    EXPECT_EQ(audio.resolve("clap.mp3"), "/game/assets/clap.mp3");
    EXPECT_EQ(audio.resolve("sfx/clap.mp3"), "/game/assets/sfx/clap.mp3");
    EXPECT_EQ(audio.resolve("/tmp/x.mp3"), "/tmp/x.mp3");
}

TEST(NullAudioEngine, RecordsEffectsInOrderWithDefaultsAndClampedParameters) {
    engine::null::AudioEngine audio;
    engine::AudioEngine& api = audio;
    const auto first = api.playEffect("tsk.mp3");
    const auto second = api.playEffect("bling1.mp3", false, 0.7f, -0.25f, 0.2f);
    // Each parameter is out of range: pitch 9 is kept as 2, pan -4 as -1 and the NaN gain as 0.
    // NaN fails every ordered comparison, so a clamp that only tests its bounds can let it
    // through.
    const auto third = api.playEffect("clap.mp3", true, 9.0f, -4.0f, std::nanf(""));
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);

    const auto& played = audio.playedEffects();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].file, "tsk.mp3");
    EXPECT_FALSE(played[0].loop);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(played[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(played[0].gain, 1.0f);
    EXPECT_EQ(played[1].id, second);
    EXPECT_FLOAT_EQ(played[1].pitch, 0.7f);
    EXPECT_FLOAT_EQ(played[1].pan, -0.25f);
    EXPECT_FLOAT_EQ(played[1].gain, 0.2f);
    EXPECT_TRUE(played[2].loop);
    EXPECT_FLOAT_EQ(played[2].pitch, 2.0f);
    EXPECT_FLOAT_EQ(played[2].pan, -1.0f);
    EXPECT_FLOAT_EQ(played[2].gain, 0.0f);

    api.stopEffect(second);
    api.preloadEffect("chiang.mp3");
    EXPECT_EQ(audio.stoppedEffects(), std::vector<engine::AudioEngine::EffectId>{second});
    EXPECT_TRUE(audio.preloadedEffects().contains("chiang.mp3"));
}

// Hours of headless play keep a bounded record: the newest effects, in order.
TEST(NullAudioEngine, KeepsOnlyTheMostRecentEffectsAndStops) {
    engine::null::AudioEngine audio;
    engine::AudioEngine& api = audio;
    // Three times the limit makes the record overflow repeatedly, and the extra 7 ends the run
    // away from a multiple of the limit.
    const std::size_t total = engine::null::AudioEngine::kRecordLimit * 3 + 7;
    engine::AudioEngine::EffectId last = engine::AudioEngine::kNoEffect;
    for (std::size_t i = 0; i < total; ++i) {
        last = api.playEffect("tsk.mp3");
        api.stopEffect(last);
    }
    const auto& played = audio.playedEffects();
    ASSERT_FALSE(played.empty());
    EXPECT_LE(played.size(), engine::null::AudioEngine::kRecordLimit);
    // The lower bound lets the engine drop old entries in batches, as long as at least half the
    // limit remains.
    EXPECT_GE(played.size(), engine::null::AudioEngine::kRecordLimit / 2);
    EXPECT_EQ(played.back().id, last);
    for (std::size_t i = 1; i < played.size(); ++i) {
        // Only playEffect hands out ids here, so neighbours must differ by exactly one; a larger
        // step would mean an entry was lost from the middle.
        ASSERT_EQ(played[i].id, played[i - 1].id + 1) << "in order, none missing, at " << i;
    }
    EXPECT_LE(audio.stoppedEffects().size(), engine::null::AudioEngine::kRecordLimit);
    EXPECT_EQ(audio.stoppedEffects().back(), last);
}

TEST(NullAudioEngine, MusicStatePausedCountsAsPlaying) {
    engine::null::AudioEngine audio;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Pausing with no music started must leave no paused state behind for a later start.
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isMusicPaused());

    audio.playBackgroundMusic("bgm-1.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.musicFile(), "bgm-1.mp3");
    EXPECT_TRUE(audio.musicLoops());
    audio.pauseBackgroundMusic();
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isMusicPaused());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Resuming goes on with the same music and does not count as another start.
    EXPECT_EQ(audio.musicStartCount(), 1);
}

TEST(NullAudioEngine, VolumeIsClampedToZeroOne) {
    engine::null::AudioEngine audio;
    // The first element fixes the pair type for the bare braces after it. NaN has to end as 0,
    // which is silence.
    for (const auto& [given, kept] : {std::pair{0.45f, 0.45f},
                                      {-1.0f, 0.0f},
                                      {3.0f, 1.0f},
                                      {std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        audio.setBackgroundMusicVolume(given);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), kept) << given;
    }
}

} // namespace
