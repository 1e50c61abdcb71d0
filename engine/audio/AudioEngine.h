// AudioEngine: the game's one sound facility, a background-music channel and fire-and-forget
// effects. The interface is the root of the audio module; backends live in openal/ (a real device)
// and null/ (silent, keeps state that tests read back). Until a backend is installed,
// getInstance() is a null backend. Files are resolved against the asset root given here; absolute
// paths pass through. Not thread-safe: call from the frame-loop thread. Depends on the standard
// library only.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace engine {

class AudioEngine {
public:
    // Identifies one played effect; kNoEffect when nothing plays (missing file, no device).
    using EffectId = int;
    static constexpr EffectId kNoEffect = -1;

    virtual ~AudioEngine() = default;

    static AudioEngine& getInstance();
    // Replaces the running backend. The asset root of the old backend carries over when the new
    // one has none of its own. A null pointer installs a fresh null backend.
    static void install(std::unique_ptr<AudioEngine> engine);

    void setAssetRoot(std::filesystem::path root) { assetRoot_ = std::move(root); }
    const std::filesystem::path& getAssetRoot() const { return assetRoot_; }
    // The path a file name refers to: absolute names as given, others below the asset root.
    std::filesystem::path resolve(const std::string& file) const;

    // Music: one track at a time; playing a new one replaces the old. A paused track still
    // counts as playing: it stays loaded and resumes where it stopped.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // Volume 0..1; values outside are clamped.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // Files the platform adds to the asset folder only after the start (a page fetches the music
    // once the game has drawn). Music asked for before its file is there counts as playing, keeps
    // the volume and pause state set meanwhile, and starts when fileArrived names its file.
    void expectLater(std::set<std::string> files) { laterFiles_ = std::move(files); }
    bool isExpectedLater(const std::string& file) const { return laterFiles_.contains(file); }
    virtual void fileArrived(const std::string& file) { laterFiles_.erase(file); }

    // Effects: pitch is a playback-rate factor (clamped to 0.5..2), pan -1 (left) .. 1 (right),
    // gain 0..1.
    EffectId playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f) {
        return startEffect(file, loop, pitch, pan, gain);
    }
    virtual void stopEffect(EffectId id) = 0;
    // Decodes a file ahead of its first play, so that play adds no decoding delay.
    virtual void preloadEffect(const std::string& file) = 0;

protected:
    virtual EffectId startEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) = 0;

private:
    std::filesystem::path assetRoot_;
    std::set<std::string> laterFiles_;
};

} // namespace engine
