#pragma once
// What must hold on the game screen after every frame, whatever the player did: the creep counts
// of the grid match the creeps, every creep-holding cell and entry cell has a route to an exit,
// gold is never negative, lives only rise when a new game starts, the registry's ids are sound,
// and towers stand alone on the interior and are marked in every map.

#include <string>
#include <vector>

class GameLayer;

class SoakChecks {
  public:
    // Checks the game layer now; the faults found (empty when all holds). fingerDown: a touch has
    // begun and not ended (the layer's own flag forgets it when the app comes back from the
    // background). Remembers the lives for the next call.
    std::vector<std::string> check(const GameLayer& layer, bool fingerDown);

  private:
    void checkCounts(const GameLayer& layer, std::vector<std::string>& faults) const;
    void checkRoutes(const GameLayer& layer, std::vector<std::string>& faults) const;
    void checkPurse(const GameLayer& layer, std::vector<std::string>& faults);
    void checkRegistry(const GameLayer& layer, bool fingerDown, std::vector<std::string>& faults) const;
    void checkTowers(const GameLayer& layer, std::vector<std::string>& faults) const;

    int lastLives = -1; // -1 before the first game
};

// A game that has not run a frame since it started: 20 lives, score 0, level 1, and the first
// wave still whole with its timer at 0.
bool isFreshGame(const GameLayer& layer);
