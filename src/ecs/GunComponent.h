#pragma once
// The firing state of a tower that shoots one projectile at a time (Pellet, Squirt, Dart, Frost).
// Both sprites belong to the board; the projectile starts hidden.

#include "ecs/Component.h"
#include "engine/Sprite.h"

enum GunState {
    GUN_RELOADING = 0,
    GUN_READY = 1, // loaded, or the projectile is in flight
};

enum BulletRotateState {
    BULLET_ROTATE_NONE = 0,
    BULLET_ROTATE_SPIN = 1,
    BULLET_ROTATE_FACE = 2, // points along its flight
};

class GunComponent : public Component {
  public:
    static constexpr int TYPE = COMPONENT_GUN;

    // Hides the projectile.
    GunComponent(eng::Sprite* sprite, eng::Sprite* bullet, float speed, int tick,
                 BulletRotateState rotateState);

    eng::Sprite* getSprite() const { return sprite; }
    eng::Sprite* getBullet() const { return bullet; }
    int getEidTarget() const { return eidTarget; }
    void setEidTarget(int id) { eidTarget = id; }
    float getSpeed() const { return speed; }
    int getTick() const { return tick; }
    float getTimeWait() const { return timeWait; }
    void setTimeWait(float t) { timeWait = t; }
    GunState getState() const { return state; }
    void setState(GunState s) { state = s; }
    BulletRotateState getRotateState() const { return rotateState; }
    void save(eng::ByteWriter& out) const override;
    void restore(eng::ByteReader& in) override;

  private:
    eng::Sprite* sprite; // the turret; not owned
    eng::Sprite* bullet; // the projectile; not owned
    int eidTarget = -1;  // creep aimed at, -1 for none
    float speed;         // seconds per reload step, also the projectile's flight time over the range
    int tick;            // reload steps per shot
    float timeWait = 0;  // seconds spent reloading
    GunState state = GUN_RELOADING;
    BulletRotateState rotateState;
};
