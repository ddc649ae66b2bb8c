#pragma once
// Sound effects for the game: the one entry point that forwards every preload and play to the
// backend in use, recording them until the host sets a real one.

#include <memory>
#include <string>

#include "engine/AudioBackend.h"
#include "engine/RecordingAudioBackend.h"

namespace eng {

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
