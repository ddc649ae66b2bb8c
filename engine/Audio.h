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
    // The engine owns the backend; until one is set, effects are recorded.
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
