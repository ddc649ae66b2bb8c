#pragma once
// Generates a difficulty mode's sequence of levels from a handful of numbers per mode, and gives
// the display name and colour of a wave. GameConfig keeps the current mode's list.

#include <string>
#include <vector>

#include "engine/Types.h"
#include "model/Wave.h"

class WaveCatalogue {
  public:
    static constexpr int LEVELS = 50;        // levels of modes 1 (Easy), 2 (Medium) and 3 (Hard)
    static constexpr int PREVIEW_LEVELS = 4; // levels of mode 0, the placeholder before a choice

    // The levels of a mode, level 1 first: 4 placeholder records for mode 0, 50 for modes 1 to 3,
    // none for any other mode.
    static std::vector<Wave> generate(int mode);
    // The colour of the wave's kind; an unknown kind has the Normal colour.
    static eng::Color3B getColor(const Wave& wave);
    // "Boss" for a wave of 3 creeps or fewer, otherwise the name of its kind ("Normal" if unknown).
    static std::string getName(const Wave& wave);
};
