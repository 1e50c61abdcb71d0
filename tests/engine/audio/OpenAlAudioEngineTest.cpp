/*
 * Plays fixture sounds through the OpenAL engine and judges it by the samples that come out. Most
 * tests use a loopback device: they give the engine commands, pull the mix with `render` and
 * measure peaks and silences in the resulting `Mix`. Since sound time moves only as blocks are
 * pulled, these tests need no waiting. The last two open a real device, one directly and one
 * through `DeviceOpening`, and skip the rest when there is none.
 */
#include "engine/audio/openal/AudioEngine.h"
#include "engine/audio/openal/DeviceOpening.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using engine::openal::AudioEngine;
using engine::openal::DeviceOpening;

// Found relative to this source file, so the working directory of the test run does not matter.
const std::filesystem::path kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";
constexpr int kRate = AudioEngine::kFrequency;

// Renders the loopback mix in small blocks, as a device would pull it.
struct Mix {
    std::vector<float> left;
    std::vector<float> right;

    // The end is cut to the channel's length, and an empty range gives 0. A check that expects
    // silence therefore needs a range that really holds samples.
    float peak(std::size_t from, std::size_t to, const std::vector<float>& channel) const {
        float result = 0.0f;
        for (std::size_t i = from; i < std::min(to, channel.size()); ++i) {
            result = std::max(result, std::abs(channel[i]));
        }
        return result;
    }
    float peakLeft() const { return peak(0, left.size(), left); }
    // Past the first render block of 1024 frames, which still mixes with the settings before a
    // change (OpenAL applies changes from the next mix on).
    float settledPeakLeft() const { return peak(1024, left.size(), left); }
    float peakRight() const { return peak(0, right.size(), right); }
    // A mix that stays silent gives its own length, which is past any valid frame, so a "sooner
    // than" check fails as it should.
    std::size_t firstSound() const {
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (std::abs(left[i]) > 1e-4f || std::abs(right[i]) > 1e-4f) {
                return i;
            }
        }
        return left.size();
    }
    // The longest run of near-silence in [from, to).
    std::size_t longestSilence(std::size_t from, std::size_t to) const {
        std::size_t longest = 0;
        std::size_t run = 0;
        for (std::size_t i = from; i < std::min(to, left.size()); ++i) {
            // Both channels have to be quiet at the same frame; sound on one side alone breaks the
            // run.
            const bool quiet = std::abs(left[i]) < 1e-3f && std::abs(right[i]) < 1e-3f;
            run = quiet ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }
};

// Only whole blocks are pulled, so the result may run longer than asked: 0.2 s is 9600 frames at
// 48 kHz, and with blocks of 1024 that becomes 10 blocks or 10240 frames.
Mix render(AudioEngine& audio, double seconds, int block = 240) {
    Mix mix;
    // The device delivers interleaved stereo: the left sample of frame i lies at 2 * i and the
    // right one at 2 * i + 1.
    std::vector<float> frames(static_cast<std::size_t>(block) * 2);
    const auto total = static_cast<int>(seconds * kRate);
    for (int done = 0; done < total; done += block) {
        audio.renderLoopback(frames.data(), block);
        for (int i = 0; i < block; ++i) {
            mix.left.push_back(frames[static_cast<std::size_t>(2 * i)]);
            mix.right.push_back(frames[static_cast<std::size_t>(2 * i + 1)]);
        }
    }
    return mix;
}

// Each test gets an engine of its own, so voices, music and volumes do not carry over from one to
// the next.
class OpenAlLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        audio = AudioEngine::createLoopback();
        if (!audio) {
            // A skip in `SetUp` keeps the test body from running, so the tests can use `audio`
            // without checking it for null.
            GTEST_SKIP() << "OpenAL Soft has no loopback device here";
        }
        audio->setAssetRoot(kFixtures);
    }

    std::unique_ptr<AudioEngine> audio;
};

TEST_F(OpenAlLoopback, EffectReachesTheMixInTheNextBlock) {
    audio->preloadEffect("tone.mp3");
    ASSERT_NE(audio->playEffect("tone.mp3"), AudioEngine::kNoEffect);
    const Mix mix = render(*audio, 0.1);
    // Played between two blocks, it is heard within the first 5 ms block.
    EXPECT_LT(mix.firstSound(), 240u);
    EXPECT_GT(mix.peakLeft(), 0.05f);
}

TEST_F(OpenAlLoopback, PanAndGainShapeTheOutput) {
    struct Case {
        float pan;
        float gain;
    };
    // Each case renders 0.3 s, longer than the 0.25 s tone, so one case has died away before the
    // next is measured.
    for (const Case c : {Case{-1.0f, 1.0f}, Case{1.0f, 1.0f}, Case{0.0f, 1.0f}, Case{0.0f, 0.25f},
                         Case{0.0f, 0.0f}}) {
        audio->playEffect("tone.mp3", false, 1.0f, c.pan, c.gain);
        const Mix mix = render(*audio, 0.3);
        const float left = mix.peakLeft();
        const float right = mix.peakRight();
        if (c.gain == 0.0f) {
            EXPECT_LT(std::max(left, right), 1e-4f);
        } else if (c.pan < 0.0f) {
            // A full pan need not empty the other side; it only has to be more than four times
            // weaker.
            EXPECT_GT(left, 4.0f * right);
        } else if (c.pan > 0.0f) {
            EXPECT_GT(right, 4.0f * left);
        } else {
            EXPECT_NEAR(left, right, 0.02f * left);
        }
        if (c.pan == 0.0f && c.gain == 1.0f) {
            // Called on the spot. It plays the same tone at a quarter of the gain to show that
            // gain scales the amplitude linearly: a peak of 0.4 should become 0.1, give or take
            // 0.02.
            const Mix quieter = [&] {
                audio->playEffect("tone.mp3", false, 1.0f, 0.0f, 0.25f);
                return render(*audio, 0.3);
            }();
            EXPECT_NEAR(quieter.peakLeft(), 0.25f * left, 0.05f * left);
        }
    }
}

TEST_F(OpenAlLoopback, PitchChangesTheLength) {
    // The tone lasts 0.25 s at pitch 1: 0.125 s at 2, 0.5 s at 0.5.
    struct Case {
        float pitch;
        double listen;
        bool stillPlaying;
    };
    // The listening times fall on either side of the tone's end: at pitch 2 it is over by 0.16 s,
    // at pitch 1 it still sounds then but not at 0.3 s, and at 0.5 it is still going at 0.4 s.
    for (const Case c : {Case{2.0f, 0.16, false}, Case{1.0f, 0.16, true}, Case{1.0f, 0.3, false},
                         Case{0.5f, 0.4, true}}) {
        const auto id = audio->playEffect("tone.mp3", false, c.pitch);
        render(*audio, c.listen);
        EXPECT_EQ(audio->isEffectPlaying(id), c.stillPlaying) << c.pitch << " " << c.listen;
        audio->stopEffect(id);
    }
}

TEST_F(OpenAlLoopback, BusyPoolCutsTheOldestEffects) {
    std::vector<AudioEngine::EffectId> ids;
    // Looping effects never end by themselves, so only the shortage of voices can stop one. Eight
    // more than the pool holds means that the first eight ids are cut.
    for (int i = 0; i < AudioEngine::kVoiceCount + 8; ++i) {
        ids.push_back(audio->playEffect("tone.mp3", true));
    }
    render(*audio, 0.01);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(audio->isEffectPlaying(ids[i]), i >= 8) << i;
    }
    // Once they are stopped, their voices are free again.
    for (const auto id : ids) {
        audio->stopEffect(id);
    }
    const auto fresh = audio->playEffect("tone.mp3");
    render(*audio, 0.01);
    EXPECT_TRUE(audio->isEffectPlaying(fresh));
    // An id stays with the effect it was given for: the fresh effect does not make a stopped id
    // read as playing again.
    EXPECT_TRUE(audio->isEffectPlaying(ids.back()) == false);
}

TEST_F(OpenAlLoopback, MissingOrUndecodableFileIsReportedOnceAndSilent) {
    LogCapture log;
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(audio->playEffect("absent.mp3"), AudioEngine::kNoEffect);
        EXPECT_EQ(audio->playEffect("not-audio.mp3"), AudioEngine::kNoEffect);
        audio->playBackgroundMusic("absent-music.mp3", true);
    }
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Nine failing calls name three different files, and each file is logged once, at its first
    // failure.
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.countContaining("absent.mp3"), 1);
    EXPECT_EQ(log.countContaining("not-audio.mp3"), 1);
    EXPECT_EQ(log.countContaining("absent-music.mp3"), 1);
    EXPECT_LT(render(*audio, 0.05).peakLeft(), 1e-4f);
}

TEST_F(OpenAlLoopback, LoopingMusicHasNoGapAtTheSeam) {
    audio->playBackgroundMusic("loop.mp3", true);
    // 1.7 s passes the seams at 0.5, 1.0 and 1.5 s, so a gap at any of them would show as a run of
    // quiet frames.
    const Mix mix = render(*audio, 1.7, 1024);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Three passes of a 0.5 s tone: a sine never rests more than a sample or two near zero.
    EXPECT_LT(mix.longestSilence(0, mix.left.size()), 8u);
}

TEST_F(OpenAlLoopback, MusicOnceEndsAndReportsSo) {
    audio->playBackgroundMusic("loop.mp3", false);
    render(*audio, 0.3, 1024);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Whole blocks make this 0.32 s and then about 0.51 s, well past the end of the 0.5 s track.
    // The last 4800 frames, 0.1 s, must then be silent.
    const Mix tail = render(*audio, 0.5, 1024);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_LT(tail.peak(tail.left.size() - 4800, tail.left.size(), tail.left), 1e-4f);
}

TEST_F(OpenAlLoopback, PauseSilencesResumeGoesOnAndVolumeScales) {
    audio->playBackgroundMusic("loop.mp3", true);
    // The peak at full volume is the yardstick for the half-volume check further down.
    const float full = render(*audio, 0.2, 1024).peakLeft();
    ASSERT_GT(full, 0.05f);

    audio->pauseBackgroundMusic();
    // Paused music still counts as playing; only a stop or the end of the track changes that.
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_LT(render(*audio, 0.2, 1024).settledPeakLeft(), 1e-4f);
    audio->resumeBackgroundMusic();
    EXPECT_GT(render(*audio, 0.2, 1024).settledPeakLeft(), 0.05f);

    audio->setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
    EXPECT_NEAR(render(*audio, 0.2, 1024).settledPeakLeft(), 0.5f * full, 0.05f * full);
    audio->setBackgroundMusicVolume(0.0f);
    EXPECT_LT(render(*audio, 0.2, 1024).settledPeakLeft(), 1e-4f);
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

// A page fetches the music after the first frame: the game asks for it before it is there.
TEST_F(OpenAlLoopback, MusicExpectedLaterWaitsForItsFileWithTheStateSetMeanwhile) {
    audio->playBackgroundMusic("loop.mp3", true);
    const float full = render(*audio, 0.2, 1024).peakLeft();
    audio->stopBackgroundMusic();

    LogCapture log;
    // Announcing the file turns its absence from an error into a wait, which is why the log has to
    // stay empty below. The request counts as playing at once, though nothing is heard yet.
    audio->expectLater({"loop.mp3"});
    audio->playBackgroundMusic("loop.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->setBackgroundMusicVolume(0.5f);
    audio->pauseBackgroundMusic();
    EXPECT_LT(render(*audio, 0.2, 1024).peakLeft(), 1e-4f);
    // The arrival of another file must not disturb the waiting request; only its own file fulfils
    // it.
    audio->fileArrived("other.mp3");
    audio->fileArrived("loop.mp3");
    EXPECT_LT(render(*audio, 0.2, 1024).peakLeft(), 1e-4f) << "still paused";
    audio->resumeBackgroundMusic();
    EXPECT_NEAR(render(*audio, 0.2, 1024).settledPeakLeft(), 0.5f * full, 0.05f * full);
    EXPECT_TRUE(log.lines().empty());

    // Stopped before its file came: nothing starts when it does.
    audio->stopBackgroundMusic();
    audio->expectLater({"loop.mp3"});
    audio->playBackgroundMusic("loop.mp3", true);
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->fileArrived("loop.mp3");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_LT(render(*audio, 0.2, 1024).peakLeft(), 1e-4f);
}

// The real device path with its streaming thread; CTest selects OpenAL Soft's null output.
TEST(OpenAlDevice, PlaysAndStreamsOnTheDefaultDevice) {
    auto audio = AudioEngine::create();
    if (!audio) {
        GTEST_SKIP() << "no OpenAL device here";
    }
    // A configuration set from outside may choose another period, so the refresh rate is checked
    // only without one.
    if (std::getenv("ALSOFT_CONF") == nullptr) {
        // The short period came through: 240 frames at 48 kHz.
        EXPECT_EQ(audio->mixerRefreshHz(), AudioEngine::kRefreshHz);
    }
    audio->setAssetRoot(kFixtures);
    audio->playBackgroundMusic("loop.mp3", true);
    const auto id = audio->playEffect("tone.mp3");
    EXPECT_NE(id, AudioEngine::kNoEffect);
    // Real time has to pass here, as the device pulls the mix by itself: 700 ms outlasts both the
    // 0.25 s tone and one pass of the music.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // Past the end of the 0.5 s track: the thread has looped it.
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->isEffectPlaying(id));
}

// The window runner opens the device on a thread of its own while the screen starts.
TEST(OpenAlDevice, OpensInTheBackgroundAndRestoresTheEnvironmentOnTheTakingThread) {
    // Read before the first `DeviceOpening`, which sets this variable itself; later it could not
    // be told whose value it is.
    const bool playerConf = std::getenv("ALSOFT_CONF") != nullptr;
    { const DeviceOpening notTaken; } // closes what it opened (the sanitizers check it)
    std::unique_ptr<AudioEngine> audio;
    {
        DeviceOpening opening;
        if (!playerConf) {
            EXPECT_NE(std::getenv("ALSOFT_CONF"), nullptr) << "set before the opening thread runs";
        }
        audio = opening.take();
        // Ownership passes with the first call, so a second one has nothing to give.
        EXPECT_EQ(opening.take(), nullptr) << "taken once";
        if (!playerConf) {
            // Checked while `opening` still lives, which shows that `take` puts the environment
            // back and not the destructor.
            EXPECT_EQ(std::getenv("ALSOFT_CONF"), nullptr) << "restored by the taking thread";
        }
    }
    if (!audio) {
        GTEST_SKIP() << "no OpenAL device here";
    }
    if (!playerConf) {
        EXPECT_EQ(audio->mixerRefreshHz(), AudioEngine::kRefreshHz);
    }
    audio->setAssetRoot(kFixtures);
    const auto id = audio->playEffect("tone.mp3");
    EXPECT_NE(id, AudioEngine::kNoEffect);
    EXPECT_TRUE(audio->isEffectPlaying(id));
}

} // namespace
