#pragma once
// The statistics of the six tower types at their six levels, as fixed data (the names and target
// come from the type's row in TowerKind). GameConfig copies them into its catalogue once; everyone
// else asks GameConfig::getTower.

#include "model/Tower.h"
#include "model/TowerKind.h"

class TowerCatalogue {
  public:
    static constexpr int TYPES = TowerKind::TYPES;
    static constexpr int LEVELS = 6; // levels 0 to LEVEL_MAX
    static constexpr int LEVEL_MAX = 5;

    // The entry of a type (0 Pellet ... 5 Bash) at a level; both must lie in 0 to 5.
    static Tower entry(int type, int level);
};
