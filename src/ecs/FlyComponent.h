#pragma once
// A creep that flies straight over the grid, ignoring the maze. Its step from cell to cell is
// fixed at creation from where it was spawned.

#include "ecs/Component.h"
#include "engine/Types.h"
#include "model/PointInt.h"

enum FlyState {
    FLY_FLYING = 0,
    FLY_LEAVING = 1, // heading for the point beyond the edge
};

class FlyComponent : public Component {
  public:
    static constexpr int TYPE = COMPONENT_FLY;

    // The target starts at the centre of pos; dir is (0, 1) when that centre lies strictly
    // further to the side of the spawn point than above or below it, otherwise (-1, 0).
    FlyComponent(eng::Vec2 spawn, PointInt pos, float speed);

    PointInt getPos() const { return pos; }
    void setPos(PointInt p) { pos = p; }
    PointInt getDir() const { return dir; }
    float getSpeed() const { return speed; }
    void setSpeed(float s) { speed = s; }
    FlyState getState() const { return state; }
    void setState(FlyState s) { state = s; }
    eng::Vec2 getPosTarget() const { return posTarget; }
    void setPosTarget(eng::Vec2 p) { posTarget = p; }
    void save(eng::ByteWriter& out) const override;
    void restore(eng::ByteReader& in) override;

  private:
    PointInt pos; // the cell being flown to
    PointInt dir; // the step from cell to cell
    float speed;  // pixels per second
    FlyState state = FLY_FLYING;
    eng::Vec2 posTarget;
};
