#pragma once
// A tower's upgrade timer and its drawing node (progress bar and level dots), which hangs under
// the tower's base plate and leaves the board with it.

#include "ecs/Component.h"
#include "engine/DrawNode.h"

class UpgradeComponent : public Component {
  public:
    static constexpr int TYPE = COMPONENT_UPGRADE;

    // Starts with the delay of level 0.
    explicit UpgradeComponent(eng::DrawNode* draw);

    eng::DrawNode* getDraw() const { return draw; }
    bool getIsUpgrade() const { return isUpgrade; }
    void setIsUpgrade(bool b) { isUpgrade = b; }
    float getTime() const { return time; }
    void setTime(float t) { time = t; }
    float getDelay() const { return delay; }
    void setDelay(float d) { delay = d; }
    // Sets and returns the seconds the upgrade from `level` takes: (4 * level + 2) * 0.75.
    float calculateDelay(int level);
    // Takes the delay of level n, then redraws the node as n black dots (the progress bar goes).
    void drawLevel(int n);
    // Redraws the node as the progress bar of the running upgrade (time against delay).
    void drawProgress();
    void save(eng::ByteWriter& out) const override;
    void restore(eng::ByteReader& in) override;

  private:
    eng::DrawNode* draw; // not owned
    bool isUpgrade = false;
    float time = 0;     // seconds of the running upgrade done
    float delay = 1.5f; // seconds the next upgrade takes
};
