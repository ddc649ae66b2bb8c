#pragma once
// Mixes the sound effects that play at once into one 16-bit stereo stream. The SDL_mixer backend
// feeds its device from it; tests run it offline over a recorded game. It owns no samples (the
// backend keeps the decoded effects until it is destroyed) and is not thread-safe: the backend
// locks around it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// One decoded effect, as interleaved 16-bit stereo frames at the mixer's rate.
struct EffectSamples {
    std::vector<int16_t> frames; // left, right, left, right, ...
    size_t frameCount() const { return frames.size() / 2; }
};

class EffectMixer {
  public:
    // Voices sounding at once; a start beyond them replaces the voice closest to its end.
    static constexpr int VOICES = 24;
    // Voices one effect may hold: a fifth start of the same shot replaces its oldest play.
    static constexpr int VOICES_PER_EFFECT = 4;
    // The master never goes above this (-1 dBFS): louder mixes are turned down and back up.
    static constexpr float CEILING = 0.891f;

    struct Stats {
        int started = 0;       // starts that got a voice
        int merged = 0;        // starts folded into a play of the same effect starting at the same sample
        int replaced = 0;      // plays of an effect at its share of voices that gave way to its new start
        int cut = 0;           // plays stopped before their end to free a voice for another effect
        int limitedFrames = 0; // frames the master had to turn down
        float loudestMix = 0;  // the highest sum before the master, 1 = full scale
        float lastBlockLoudest = 0; // the same, over the last mixed block only
    };

    explicit EffectMixer(int sampleRate);

    // Starts effect at the next mixed frame, with the gain (0 to 1) and pan (-1 left to 1 right)
    // the game passed; non-finite values play centred at full gain. A start of an effect that
    // already starts at that frame adds nothing but its gain, if louder: in-phase copies of one
    // sample only make it louder and clip. An empty or null effect is ignored.
    void start(const EffectSamples* effect, bool loop, float pan, float gain);
    // Writes the next frameCount stereo frames of the playing voices over out (2 * frameCount
    // samples), never beyond the ceiling.
    void mix(int16_t* out, size_t frameCount);
    // Stops every voice at once (before the effects they play are freed).
    void stopAll();
    // Voices playing now.
    int getActiveVoices() const;
    const Stats& getStats() const { return stats; }

  private:
    struct Voice {
        const EffectSamples* effect = nullptr;
        size_t position = 0; // next frame to play
        bool loop = false;
        float left = 1, right = 1;
        uint64_t startedAt = 0; // mixed frame of its first sample
        // A cut play fades out over a few milliseconds instead of clicking.
        const EffectSamples* tailEffect = nullptr;
        size_t tailPosition = 0;
        float tailLeft = 0, tailRight = 0;
        int tailFrames = 0;
    };
    Voice* voiceFor(const EffectSamples* effect);
    void fadeOut(Voice& voice);
    static size_t framesLeft(const Voice& voice);

    std::vector<Voice> voices;
    std::vector<float> bus; // this block's sum, reused
    uint64_t mixedFrames = 0;
    float masterGain = 1;
    float releaseStep; // per frame, back towards unity after the master turned down
    int fadeFrames;
    Stats stats;
};

} // namespace eng
