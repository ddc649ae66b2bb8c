#pragma once
// A ring around the creep whose panel is open, so the player sees which creep the numbers are
// about. A drawing node of the board (board coordinates, clipped with it), over the creeps and
// under their health bars. Each frame it follows the creep its source names; with none it hides.
// A creep that stands still leaves the ring still, so a paused screen is not redrawn.

#include <functional>

#include "engine/DrawNode.h"

class EntityManager;

class CreepMarker : public eng::DrawNode {
  public:
    // The entity id of the inspected creep, or -1 when no creep panel is open.
    using Source = std::function<int()>;
    static constexpr int Z_ORDER = 16000; // over flyers (15000), under health bars (20000)
    static constexpr float RADIUS = 34;

    static CreepMarker* create(EntityManager* entities, Source source);
    void update(float dt) override;

    int getMarked() const { return marked; }

  private:
    CreepMarker() = default;
    bool initMarker(EntityManager* entities, Source source);

    EntityManager* entities = nullptr; // the board's; not owned
    Source source;
    int marked = -1;
};
