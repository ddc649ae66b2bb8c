/*
 * Appends each requested effect to a list that both take methods empty, so a play is handed out
 * once, by whichever is called first.
 */
#include "engine/RecordingAudioBackend.h"

#include <utility>

namespace eng {

void RecordingAudioBackend::playEffect(const std::string& name, bool loop, float pitch, float pan,
                                       float gain) {
    played.push_back({name, loop, pitch, pan, gain});
}

std::vector<RecordingAudioBackend::Play> RecordingAudioBackend::takePlays() {
    std::vector<Play> out;
    // Swapping with an empty vector hands over the entries without copying them.
    out.swap(played);
    return out;
}

std::vector<std::string> RecordingAudioBackend::takePlayed() {
    std::vector<std::string> names;
    names.reserve(played.size());
    for (Play& play : played) {
        names.push_back(std::move(play.name));
    }
    // The names were moved out, so these entries are no longer usable.
    played.clear();
    return names;
}

} // namespace eng
