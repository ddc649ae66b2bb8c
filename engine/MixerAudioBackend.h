#pragma once
// Real play through SDL_mixer. Effects are cached by resolved path, so "sound_7.mp3" and
// "sound/sound_7.mp3" reach one file.

#include <memory>
#include <string>

#include "engine/AudioBackend.h"
#include "engine/EffectMixer.h"

namespace eng {

// Opens the audio device with SDL_mixer; a device that cannot be opened gives silence (one log line).
std::unique_ptr<AudioBackend> createMixerAudioBackend();

// The SDL_mixer backend. The device opens on the first preload or play, not at construction.
// Effects are decoded once per resolved path (FileUtils::fullPathForFilename) and kept until the
// backend is destroyed; a missing or undecodable file is silent, with one log line per name. They
// play through an EffectMixer fed to the device, which decides what sounds when many effects start.
// Destroy it before SDL_Quit (AudioEngine::setBackend(nullptr) does); it takes the mixer off the
// device before freeing the effects and closes the device and the mixer itself.
class MixerAudioBackend : public AudioBackend {
  public:
    MixerAudioBackend();
    ~MixerAudioBackend() override;
    void preloadEffect(const std::string& name) override;
    // pitch is not supported by SDL_mixer and is ignored (the game always plays at 1.0).
    void playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) override;

    // Whether the device is open (false before the first effect and after a failed open).
    bool isDeviceOpen() const;
    // Effects decoded so far (each resolved file counts once) and effects handed to the mixer.
    int getLoadCount() const;
    int getPlayCount() const;
    // The effect as it plays: decoded by SDL_mixer into the device's format (16-bit stereo at
    // MIX_DEFAULT_FREQUENCY); none when it is missing, undecodable or the device did not open.
    const EffectSamples* getDecodedEffect(const std::string& name);
    // What the mixer did so far (empty before the device opened), and its voices playing now.
    EffectMixer::Stats getMixStats() const;
    int getActiveVoices() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace eng
