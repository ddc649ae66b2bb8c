/*
 * Sums overlapping sound effects from a fixed set of voices into stereo blocks and limits the
 * result. start only sets up a voice; samples are read when mix runs, which adds the voices and
 * their fading tails to a float bus and then applies a master gain that carries over between
 * blocks. mixedFrames, advanced at the end of mix, is the clock both share: it dates each play and
 * shows which starts fall on the same frame. Effects are held by bare pointer, so stopAll must run
 * before their samples are freed.
 */
#include "engine/EffectMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

// At 44100 Hz the gain recovers by 1/4410 a frame and a cut fades over 220 frames (5 ms). The
// lower bounds keep both divisors above zero.
EffectMixer::EffectMixer(int sampleRate)
    : voices(VOICES), releaseStep(1.0f / (0.1f * static_cast<float>(std::max(sampleRate, 1)))),
      fadeFrames(std::max(1, sampleRate / 200)) {}

size_t EffectMixer::framesLeft(const Voice& voice) {
    if (voice.effect == nullptr) {
        return 0;
    }
    // A loop never ends, so it counts as the longest and is cut only when every voice loops.
    return voice.loop ? std::numeric_limits<size_t>::max() : voice.effect->frameCount() - voice.position;
}

// Moves the play into the voice's tail, so the same voice can take a new effect while mix fades
// the old one.
void EffectMixer::fadeOut(Voice& voice) {
    voice.tailEffect = voice.effect;
    voice.tailPosition = voice.position;
    voice.tailLeft = voice.left;
    voice.tailRight = voice.right;
    voice.tailFrames = fadeFrames;
    voice.effect = nullptr;
}

// Returns a voice whose effect is null. An effect at its share gives up its own oldest play even
// when other voices are free.
EffectMixer::Voice* EffectMixer::voiceFor(const EffectSamples* effect) {
    Voice* oldestOfEffect = nullptr;
    int ofEffect = 0;
    Voice* free = nullptr;
    Voice* nearestEnd = nullptr;
    for (Voice& voice : voices) {
        if (voice.effect == nullptr) {
            free = free != nullptr ? free : &voice;
            continue;
        }
        if (voice.effect == effect) {
            ++ofEffect;
            if (oldestOfEffect == nullptr || voice.startedAt < oldestOfEffect->startedAt) {
                oldestOfEffect = &voice;
            }
        }
        if (nearestEnd == nullptr || framesLeft(voice) < framesLeft(*nearestEnd)) {
            nearestEnd = &voice;
        }
    }
    // A busy shot gives up its own oldest play, which is nearly over, before it takes a cue's voice.
    Voice* chosen = oldestOfEffect;
    if (ofEffect >= VOICES_PER_EFFECT) {
        ++stats.replaced;
    } else if (free != nullptr) {
        return free;
    } else {
        // Not null here: without a free voice, the loop above has compared every voice.
        chosen = nearestEnd;
        ++stats.cut;
    }
    fadeOut(*chosen);
    return chosen;
}

void EffectMixer::start(const EffectSamples* effect, bool loop, float pan, float gain) {
    if (effect == nullptr || effect->frameCount() == 0) {
        return;
    }
    gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
    pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // The centre plays both sides at full gain and panning only lowers the far side: gain 0.8 with
    // pan 0.5 gives left 0.4, right 0.8.
    const float left = gain * std::min(1.0f, 1.0f - pan);
    const float right = gain * std::min(1.0f, 1.0f + pan);
    for (Voice& voice : voices) {
        // mixedFrames stands still between blocks, so starts made between two mix calls meet here.
        if (voice.effect == effect && voice.startedAt == mixedFrames && voice.position == 0) {
            voice.left = std::max(voice.left, left);
            voice.right = std::max(voice.right, right);
            voice.loop = voice.loop || loop;
            ++stats.merged;
            return;
        }
    }
    Voice* voice = voiceFor(effect);
    voice->effect = effect;
    voice->position = 0;
    voice->loop = loop;
    voice->left = left;
    voice->right = right;
    voice->startedAt = mixedFrames;
    ++stats.started;
}

void EffectMixer::mix(int16_t* out, size_t frameCount) {
    constexpr float SCALE = 1.0f / 32768.0f;
    bus.assign(frameCount * 2, 0.0f);
    for (Voice& voice : voices) {
        if (voice.tailFrames > 0) {
            const std::vector<int16_t>& s = voice.tailEffect->frames;
            const size_t end = voice.tailEffect->frameCount();
            for (size_t i = 0; i < frameCount && voice.tailFrames > 0 && voice.tailPosition < end; ++i) {
                // Falls from 1 on the first tail frame to 1/fadeFrames on the last, and continues
                // across blocks.
                const float fade = static_cast<float>(voice.tailFrames--) / static_cast<float>(fadeFrames);
                bus[2 * i] += s[2 * voice.tailPosition] * SCALE * voice.tailLeft * fade;
                bus[2 * i + 1] += s[2 * voice.tailPosition + 1] * SCALE * voice.tailRight * fade;
                ++voice.tailPosition;
            }
            if (voice.tailPosition >= end) {
                voice.tailFrames = 0;
            }
        }
        if (voice.effect == nullptr) {
            continue;
        }
        const std::vector<int16_t>& s = voice.effect->frames;
        const size_t end = voice.effect->frameCount();
        for (size_t i = 0; i < frameCount; ++i) {
            // Checked before reading, so a loop wraps in mid-block without a gap.
            if (voice.position >= end) {
                if (!voice.loop) {
                    voice.effect = nullptr;
                    break;
                }
                voice.position = 0;
            }
            bus[2 * i] += s[2 * voice.position] * SCALE * voice.left;
            bus[2 * i + 1] += s[2 * voice.position + 1] * SCALE * voice.right;
            ++voice.position;
        }
        // Frees a play that ended exactly with the block, so it no longer counts as active or
        // takes up a voice.
        if (voice.effect != nullptr && voice.position >= end && !voice.loop) {
            voice.effect = nullptr;
        }
    }
    stats.lastBlockLoudest = 0;
    // The master turns down at once when the sum would pass the ceiling and comes back up over a
    // tenth of a second, so a crowd of effects is quieter for a moment instead of clipping.
    for (size_t i = 0; i < frameCount; ++i) {
        const float peak = std::max(std::fabs(bus[2 * i]), std::fabs(bus[2 * i + 1]));
        stats.lastBlockLoudest = std::max(stats.lastBlockLoudest, peak);
        float gain = std::min(1.0f, masterGain + releaseStep);
        if (peak * gain > CEILING) {
            // One gain for both sides keeps the stereo balance. A peak of 1.782 gives 0.5.
            gain = CEILING / peak;
            ++stats.limitedFrames;
        }
        masterGain = gain;
        for (int side = 0; side < 2; ++side) {
            // Only guards the conversion: the gain above already keeps the sum under the ceiling.
            const float sample = std::clamp(bus[2 * i + side] * gain, -1.0f, 1.0f);
            out[2 * i + side] = static_cast<int16_t>(std::lround(sample * 32767.0f));
        }
    }
    stats.loudestMix = std::max(stats.loudestMix, stats.lastBlockLoudest);
    mixedFrames += frameCount;
}

void EffectMixer::stopAll() {
    for (Voice& voice : voices) {
        voice.effect = nullptr;
        // Clearing effect alone would leave mix reading tailEffect.
        voice.tailFrames = 0;
    }
}

int EffectMixer::getActiveVoices() const {
    return static_cast<int>(std::count_if(voices.begin(), voices.end(),
                                          [](const Voice& voice) { return voice.effect != nullptr; }));
}

} // namespace eng
