#pragma once
// Sound effects. The game preloads and plays effects by name; the backend decides what that
// means: SDL_mixer for real play, or a recorder that tests read ("which effects played, in order").
// Effects are cached by resolved path, so "sound_7.mp3" and "sound/sound_7.mp3" reach one file.

#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void preloadEffect(const std::string& name) = 0;
    virtual void playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) = 0;
};

// Opens the audio device with SDL_mixer; a device that cannot be opened gives silence (one log line).
std::unique_ptr<AudioBackend> createMixerAudioBackend();

// The SDL_mixer backend. The device opens on the first preload or play, not at construction.
// Effects are decoded once per resolved path (FileUtils::fullPathForFilename) and kept until the
// backend is destroyed; a missing or undecodable file is silent, with one log line per name.
// Destroy it before SDL_Quit (AudioEngine::setBackend(nullptr) does); it stops every channel
// before freeing the effects and closes the device and the mixer itself.
class MixerAudioBackend : public AudioBackend {
  public:
    MixerAudioBackend();
    ~MixerAudioBackend() override;
    void preloadEffect(const std::string& name) override;
    // pitch is not supported by SDL_mixer and is ignored (the game always plays at 1.0).
    void playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) override;

    // Whether the device is open (false before the first effect and after a failed open).
    bool isDeviceOpen() const;
    // Effects decoded so far (each resolved file counts once) and effects started on a channel.
    int getLoadCount() const;
    int getPlayCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Keeps the names it is asked to play, in order.
class RecordingAudioBackend : public AudioBackend {
  public:
    void preloadEffect(const std::string& name) override { preloaded.push_back(name); }
    void playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) override;
    // The effects played since the last call, as the game passed them.
    std::vector<std::string> takePlayed();
    const std::vector<std::string>& getPreloaded() const { return preloaded; }

  private:
    std::vector<std::string> played;
    std::vector<std::string> preloaded;
};

class AudioEngine {
  public:
    static AudioEngine& getInstance();
    // The engine owns the backend; until one is set, effects are recorded. Setting none destroys
    // the backend in use (the host does it before SDL_Quit) and goes back to recording.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& getBackend();
    // The recording backend in use, or none.
    RecordingAudioBackend* getRecorder();

    void preloadEffect(const std::string& name);
    void playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                    float gain = 1.0f);

  private:
    std::unique_ptr<AudioBackend> backend;
};

} // namespace eng
