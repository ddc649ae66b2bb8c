#include "engine/RecordingAudioBackend.h"

namespace eng {

void RecordingAudioBackend::playEffect(const std::string& name, bool, float, float, float) {
    played.push_back(name);
}

std::vector<std::string> RecordingAudioBackend::takePlayed() {
    std::vector<std::string> out;
    out.swap(played);
    return out;
}

} // namespace eng
