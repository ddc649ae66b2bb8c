#include "engine/MixerAudioBackend.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/EffectMixer.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

struct MixerAudioBackend::Impl {
    enum class Device { NotOpened, Open, Failed };
    Device device = Device::NotOpened;
    bool audioSubsystem = false;
    bool mixerInitialised = false;
    bool hooked = false;
    // By resolved path; null when the file did not decode (so it is tried, and logged, once).
    // SDL_mixer decodes each file once; its samples are copied out and the chunk freed, so only
    // the mixer below ever reads them.
    std::unordered_map<std::string, std::unique_ptr<EffectSamples>> effects;
    std::unordered_set<std::string> missingNames;
    int loads = 0;
    int plays = 0;
    // The device's thread mixes while the game starts effects: both hold this lock.
    std::mutex mixLock;
    std::unique_ptr<EffectMixer> mixer;

    bool openDevice();
    const EffectSamples* effectFor(const std::string& name);
    static void SDLCALL feed(void* self, Uint8* stream, int length);
    ~Impl();
};

void SDLCALL MixerAudioBackend::Impl::feed(void* self, Uint8* stream, int length) {
    auto* impl = static_cast<Impl*>(self);
    std::lock_guard<std::mutex> hold(impl->mixLock);
    impl->mixer->mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / (2 * sizeof(int16_t)));
}

bool MixerAudioBackend::Impl::openDevice() {
    if (device != Device::NotOpened) {
        return device == Device::Open;
    }
    device = Device::Failed;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio: SDL_InitSubSystem(SDL_INIT_AUDIO) failed: %s; effects are silent", SDL_GetError());
        return false;
    }
    audioSubsystem = true;
    // Without the MP3 decoder other formats still load; a failed MP3 then logs as a failed load.
    Mix_Init(MIX_INIT_MP3);
    mixerInitialised = true;
    // The device must be open before any chunk loads: loading converts to the opened format. No
    // format change is allowed, so SDL converts for a device that differs and every decoded effect
    // and every mixed block is 16-bit stereo at the one rate.
    if (Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        log("Audio: Mix_OpenAudioDevice failed: %s; effects are silent", Mix_GetError());
        return false;
    }
    device = Device::Open;
    // Effects are mixed by our own mixer, which merges in-phase repeats and keeps the master under
    // full scale; SDL_mixer's channels stay unused.
    Mix_AllocateChannels(0);
    mixer = std::make_unique<EffectMixer>(MIX_DEFAULT_FREQUENCY);
    Mix_HookMusic(&Impl::feed, this);
    hooked = true;
    return true;
}

const EffectSamples* MixerAudioBackend::Impl::effectFor(const std::string& name) {
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        if (missingNames.insert(name).second) {
            log("Audio: effect %s not found; it is silent", name.c_str());
        }
        return nullptr;
    }
    auto found = effects.find(path);
    if (found != effects.end()) {
        return found->second.get();
    }
    if (!openDevice()) {
        return nullptr;
    }
    std::vector<uint8_t> data = FileUtils::getInstance().getDataFromFile(path, FileUtils::MAX_SOUND_BYTES);
    std::unique_ptr<EffectSamples> effect;
    if (data.empty() || data.size() > static_cast<size_t>(INT_MAX)) {
        log("Audio: effect %s is empty or unreadable; it is silent", path.c_str());
    } else {
        SDL_RWops* stream = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
        Mix_Chunk* chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
        if (chunk == nullptr) {
            log("Audio: Mix_LoadWAV_RW failed for %s: %s; it is silent", path.c_str(), Mix_GetError());
        } else {
            effect = std::make_unique<EffectSamples>();
            const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
            effect->frames.assign(samples, samples + chunk->alen / sizeof(int16_t) / 2 * 2);
            Mix_FreeChunk(chunk);
            ++loads;
        }
    }
    const EffectSamples* decoded = effect.get();
    effects.emplace(path, std::move(effect));
    return decoded;
}

MixerAudioBackend::Impl::~Impl() {
    // Voices still playing point at their effects: take the mixer off the device first (SDL_mixer
    // waits for a block being mixed), free the effects, and only then close the device and unload
    // the decoders.
    if (hooked) {
        Mix_HookMusic(nullptr, nullptr);
        mixer->stopAll();
    }
    effects.clear();
    if (device == Device::Open) {
        Mix_CloseAudio();
    }
    if (mixerInitialised) {
        Mix_Quit();
    }
    if (audioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

MixerAudioBackend::MixerAudioBackend() : impl(std::make_unique<Impl>()) {}

MixerAudioBackend::~MixerAudioBackend() = default;

void MixerAudioBackend::preloadEffect(const std::string& name) {
    impl->effectFor(name);
}

void MixerAudioBackend::playEffect(const std::string& name, bool loop, float, float pan, float gain) {
    const EffectSamples* effect = impl->effectFor(name);
    if (effect == nullptr || effect->frameCount() == 0) {
        return;
    }
    std::lock_guard<std::mutex> hold(impl->mixLock);
    impl->mixer->start(effect, loop, pan, gain);
    ++impl->plays;
}

const EffectSamples* MixerAudioBackend::getDecodedEffect(const std::string& name) {
    return impl->effectFor(name);
}

EffectMixer::Stats MixerAudioBackend::getMixStats() const {
    if (!impl->mixer) {
        return {};
    }
    std::lock_guard<std::mutex> hold(impl->mixLock);
    return impl->mixer->getStats();
}

int MixerAudioBackend::getActiveVoices() const {
    if (!impl->mixer) {
        return 0;
    }
    std::lock_guard<std::mutex> hold(impl->mixLock);
    return impl->mixer->getActiveVoices();
}

bool MixerAudioBackend::isDeviceOpen() const {
    return impl->device == Impl::Device::Open;
}
int MixerAudioBackend::getLoadCount() const {
    return impl->loads;
}
int MixerAudioBackend::getPlayCount() const {
    return impl->plays;
}

std::unique_ptr<AudioBackend> createMixerAudioBackend() {
    return std::make_unique<MixerAudioBackend>();
}

} // namespace eng
