#pragma once
// Level figures of a decoded effect, measured on one channel as a listener hears it: loudness in
// LUFS (ITU-R BS.1770 K-weighting, mono) over the loudest 100 ms, sample peak, the share of energy
// above 300 Hz (what a phone speaker leaves) and the DC offset.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/EffectMixer.h"

namespace soundmeasure {

constexpr double PI = 3.14159265358979323846;

struct Biquad {
    double b0, b1, b2, a1, a2; // normalised by a0
    std::vector<double> run(const std::vector<double>& in) const {
        std::vector<double> out(in.size());
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (size_t i = 0; i < in.size(); ++i) {
            const double y = b0 * in[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = in[i];
            y2 = y1;
            y1 = y;
            out[i] = y;
        }
        return out;
    }
};

// The two K-weighting stages, designed for any rate the way the published 48 kHz coefficients
// were (they reproduce those exactly at 48 kHz).
inline Biquad kShelf(double rate) {
    const double k = std::tan(PI * 1681.974450955533 / rate);
    const double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

inline Biquad kHighPass(double rate) {
    const double k = std::tan(PI * 38.13547087602444 / rate);
    const double q = 0.5003270373238773;
    const double a0 = 1 + k / q + k * k;
    return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

inline Biquad highPass(double rate, double fc, double q) {
    const double w = 2 * PI * fc / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    const double a0 = 1 + alpha;
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

// The left channel, full scale = 1.
inline std::vector<double> leftChannel(const eng::EffectSamples& effect) {
    std::vector<double> out(effect.frameCount());
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = effect.frames[2 * i] / 32768.0;
    }
    return out;
}

inline std::vector<double> kWeighted(const std::vector<double>& x, double rate) {
    return kHighPass(rate).run(kShelf(rate).run(x));
}

// Fourth-order high-pass at 300 Hz: roughly what a phone's small speaker still plays.
inline std::vector<double> phoneSpeaker(const std::vector<double>& x, double rate) {
    const Biquad stage = highPass(rate, 300.0, 0.7071);
    return stage.run(stage.run(x));
}

// LUFS of the loudest window of the given length (the signal counts as silent past its ends).
inline double loudestWindowLufs(const std::vector<double>& x, double rate, double seconds = 0.1) {
    const std::vector<double> k = kWeighted(x, rate);
    const size_t window = static_cast<size_t>(seconds * rate);
    const size_t hop = std::max<size_t>(1, window / 10);
    double best = 0;
    for (size_t start = 0; start == 0 || start < k.size(); start += hop) {
        double sum = 0;
        for (size_t i = start; i < std::min(k.size(), start + window); ++i) {
            sum += k[i] * k[i];
        }
        best = std::max(best, sum / static_cast<double>(window));
    }
    return best > 0 ? -0.691 + 10 * std::log10(best) : -200.0;
}

inline double peakDbfs(const std::vector<double>& x) {
    double peak = 0;
    for (double v : x) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak > 0 ? 20 * std::log10(peak) : -200.0;
}

inline double energy(const std::vector<double>& x) {
    double sum = 0;
    for (double v : x) {
        sum += v * v;
    }
    return sum;
}

// Share (0 to 1) of the effect's energy a 300 Hz high-pass keeps.
inline double shareAbove300Hz(const std::vector<double>& x, double rate) {
    const double all = energy(x);
    return all > 0 ? energy(phoneSpeaker(x, rate)) / all : 0.0;
}

inline double dcOffset(const std::vector<double>& x) {
    double sum = 0;
    for (double v : x) {
        sum += v;
    }
    return x.empty() ? 0.0 : sum / static_cast<double>(x.size());
}

} // namespace soundmeasure
