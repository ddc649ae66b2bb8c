#pragma once
// Where sound effects go. The game preloads and plays effects by name; the backend decides what
// that means: SDL_mixer for real play (MixerAudioBackend), or a recorder that tests read
// (RecordingAudioBackend).

#include <string>

namespace eng {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void preloadEffect(const std::string& name) = 0;
    virtual void playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) = 0;
};

} // namespace eng
