#pragma once
// A creep that walks the grid: the map of its path kind, the cell it is walking into and the
// point its sprite walks towards. Construction counts the creep into its first cell.

#include "ecs/Component.h"
#include "engine/Types.h"
#include "model/MapCell.h"
#include "model/PointInt.h"

enum MoveState {
    MOVE_WALKING = 0,
    MOVE_LEAVING = 1, // heading for the point one cell beyond the exit
};

class MoveComponent : public Component {
  public:
    static constexpr int TYPE = COMPONENT_MOVE;

    // Adds 1 to map[pos].count; the target starts at the centre of pos.
    MoveComponent(MapCell** map, int kind, PointInt pos, float speed);

    MapCell** getMap() const { return map; }
    // The path kind (0 or 1). Hides Component::getType on purpose; registry look-ups go
    // through the base.
    int getType() const { return type; }
    PointInt getPos() const { return pos; }
    void setPos(PointInt p) { pos = p; }
    float getSpeed() const { return speed; }
    void setSpeed(float s) { speed = s; }
    MoveState getState() const { return state; }
    void setState(MoveState s) { state = s; }
    eng::Vec2 getPosTarget() const { return posTarget; }
    void setPosTarget(eng::Vec2 p) { posTarget = p; }
    void save(eng::ByteWriter& out) const override;
    void restore(eng::ByteReader& in) override;

  private:
    MapCell** map; // not owned
    int type;      // path kind
    PointInt pos;  // the logical cell: the cell the creep is walking into
    float speed;   // pixels per second
    MoveState state = MOVE_WALKING;
    eng::Vec2 posTarget;
};
