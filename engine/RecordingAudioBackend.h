#pragma once
// The backend of headless runs and tests: plays nothing and keeps what it was asked for.

#include <string>
#include <vector>

#include "engine/AudioBackend.h"

namespace eng {

// Keeps the names it is asked to play, in order.
class RecordingAudioBackend : public AudioBackend {
  public:
    void preloadEffect(const std::string& name) override { preloaded.push_back(name); }
    void playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) override;
    // The effects played since the last call, as the game passed them.
    std::vector<std::string> takePlayed();
    const std::vector<std::string>& getPreloaded() const { return preloaded; }

  private:
    std::vector<std::string> played;
    std::vector<std::string> preloaded;
};

} // namespace eng
