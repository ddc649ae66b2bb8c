#pragma once
// What the game played since the last look. The game plays every effect one way only: once, at
// its own pitch, centred and at full gain. Each test that looks at the effects checks that too.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "engine/RecordingAudioBackend.h"

namespace eng {
inline void PrintTo(const RecordingAudioBackend::Play& p, std::ostream* os) {
    *os << '"' << p.name << "\" loop " << p.loop << " pitch " << p.pitch << " pan " << p.pan << " gain "
        << p.gain;
}
} // namespace eng

namespace testsupport {

// A play as the game makes them all.
inline eng::RecordingAudioBackend::Play plainPlay(const std::string& name) {
    return {name, false, 1.0f, 0.0f, 1.0f};
}

// The plays since the last take, with every argument (none without a recorder).
inline std::vector<eng::RecordingAudioBackend::Play> takePlays() {
    eng::RecordingAudioBackend* recorder = eng::AudioEngine::getInstance().getRecorder();
    return recorder != nullptr ? recorder->takePlays() : std::vector<eng::RecordingAudioBackend::Play>{};
}

// The names of the effects played since the last take; a play made any other way than the plain
// one fails the calling test.
inline std::vector<std::string> takeEffectNames() {
    std::vector<std::string> names;
    for (const eng::RecordingAudioBackend::Play& play : takePlays()) {
        EXPECT_EQ(play, plainPlay(play.name)) << "every effect plays once, centred, at pitch and gain 1";
        names.push_back(play.name);
    }
    return names;
}

} // namespace testsupport
