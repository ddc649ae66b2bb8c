#include "engine/MixerAudioBackend.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

struct MixerAudioBackend::Impl {
    enum class Device { NotOpened, Open, Failed };
    Device device = Device::NotOpened;
    bool audioSubsystem = false;
    bool mixerInitialised = false;
    bool playFailureLogged = false;
    // By resolved path; null when the file did not decode (so it is tried, and logged, once).
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    std::unordered_set<std::string> missingNames;
    int loads = 0;
    int plays = 0;

    bool openDevice();
    Mix_Chunk* chunkFor(const std::string& name);
    ~Impl();
};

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
    // The device must be open before any chunk loads: loading converts to the opened format.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("Audio: Mix_OpenAudio failed: %s; effects are silent", Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(16);
    device = Device::Open;
    return true;
}

Mix_Chunk* MixerAudioBackend::Impl::chunkFor(const std::string& name) {
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        if (missingNames.insert(name).second) {
            log("Audio: effect %s not found; it is silent", name.c_str());
        }
        return nullptr;
    }
    auto found = chunks.find(path);
    if (found != chunks.end()) {
        return found->second;
    }
    if (!openDevice()) {
        return nullptr;
    }
    std::vector<uint8_t> data = FileUtils::getInstance().getDataFromFile(path, FileUtils::MAX_SOUND_BYTES);
    Mix_Chunk* chunk = nullptr;
    if (data.empty() || data.size() > static_cast<size_t>(INT_MAX)) {
        log("Audio: effect %s is empty or unreadable; it is silent", path.c_str());
    } else {
        SDL_RWops* stream = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
        chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
        if (chunk == nullptr) {
            log("Audio: Mix_LoadWAV_RW failed for %s: %s; it is silent", path.c_str(), Mix_GetError());
        } else {
            ++loads;
        }
    }
    chunks.emplace(path, chunk);
    return chunk;
}

MixerAudioBackend::Impl::~Impl() {
    // Channels still playing point at their chunks: stop them first, free the chunks, and only
    // then close the device and unload the decoders.
    if (device == Device::Open) {
        Mix_HaltChannel(-1);
    }
    for (auto& [path, chunk] : chunks) {
        if (chunk != nullptr) {
            Mix_FreeChunk(chunk);
        }
    }
    chunks.clear();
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
    impl->chunkFor(name);
}

void MixerAudioBackend::playEffect(const std::string& name, bool loop, float, float pan, float gain) {
    Mix_Chunk* chunk = impl->chunkFor(name);
    if (chunk == nullptr) {
        return;
    }
    // Pick the channel first so its volume and panning are set before the effect starts.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        channel = Mix_GroupOldest(-1);
    }
    if (!std::isfinite(gain)) {
        gain = 1.0f;
    }
    if (!std::isfinite(pan)) {
        pan = 0.0f;
    }
    gain = std::clamp(gain, 0.0f, 1.0f);
    pan = std::clamp(pan, -1.0f, 1.0f);
    if (channel >= 0) {
        Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
        // Full volume on both sides (pan 0) removes the panning effect from the channel.
        auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
        auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
        Mix_SetPanning(channel, left, right);
        channel = Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        if (!impl->playFailureLogged) {
            impl->playFailureLogged = true;
            log("Audio: Mix_PlayChannel failed: %s (later failures are not logged)", Mix_GetError());
        }
        return;
    }
    ++impl->plays;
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
