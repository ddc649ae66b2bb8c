#include "engine/AudioEngine.h"

namespace eng {

AudioEngine& AudioEngine::getInstance() {
    // Destroyed at exit, after main: the mixer backend tears itself down in a safe order even when
    // the host already called SDL_Quit, and its destructor logs nothing (the log may be gone).
    static AudioEngine instance;
    return instance;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> newBackend) {
    backend = std::move(newBackend);
}

AudioBackend& AudioEngine::getBackend() {
    if (!backend) {
        backend = std::make_unique<RecordingAudioBackend>();
    }
    return *backend;
}

RecordingAudioBackend* AudioEngine::getRecorder() {
    return dynamic_cast<RecordingAudioBackend*>(&getBackend());
}

void AudioEngine::preloadEffect(const std::string& name) {
    getBackend().preloadEffect(name);
}

void AudioEngine::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    getBackend().playEffect(name, loop, pitch, pan, gain);
}

} // namespace eng
