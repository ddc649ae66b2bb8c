#pragma once
// The backend of headless runs and tests: plays nothing and keeps what it was asked for.

#include <string>
#include <vector>

#include "engine/AudioBackend.h"

namespace eng {

// Keeps every play it is asked for, in order, with all of its arguments: a sound that loops or
// plays off-centre is as wrong as a missing one.
class RecordingAudioBackend : public AudioBackend {
  public:
    struct Play {
        std::string name;
        bool loop = false;
        float pitch = 1.0f;
        float pan = 0.0f;
        float gain = 1.0f;
        bool operator==(const Play&) const = default;
    };

    void preloadEffect(const std::string& name) override { preloaded.push_back(name); }
    void playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) override;
    // The plays since the last take of either kind, as the game passed them.
    std::vector<Play> takePlays();
    // Only their names, for readers that care about nothing else (the state dump).
    std::vector<std::string> takePlayed();
    const std::vector<std::string>& getPreloaded() const { return preloaded; }

  private:
    std::vector<Play> played;
    std::vector<std::string> preloaded;
};

} // namespace eng
