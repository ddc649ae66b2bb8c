#pragma once
// Small rules the seven systems share: the facing of sprites, the slow timer, sound effects and
// the per-frame table of creeps the tower systems aim at. Internal to systems/.

#include <cmath>
#include <string>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/FlyComponent.h"
#include "ecs/HealthComponent.h"
#include "ecs/MoveComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/SlowComponent.h"
#include "engine/AudioEngine.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "model/GameConfig.h"

namespace simulation {

inline constexpr float DEGREES_PER_RADIAN = 57.29578f;

// Rotation of art that points up (+y) at rotation 0, facing along u (clockwise-positive degrees).
inline float upFacing(eng::Vec2 u) {
    return std::atan2(u.x, u.y) * DEGREES_PER_RADIAN;
}
// Creep art faces +x at rotation 0.
inline float creepFacing(eng::Vec2 u) {
    return upFacing(u) - 90.0f;
}

// The slow rule shared by walking and flying creeps: the factor of this frame, 1 when not slowed;
// a slow ends (at full speed already in that frame) once more than 1 s has accumulated.
inline float slowFactor(Entity* entity, float dt) {
    auto* slow = entity->getComponent<SlowComponent>();
    if (!slow || slow->getSlow() <= 0) {
        return 1.0f;
    }
    if (slow->getTime() > 1.0f) {
        slow->setSlow(0);
        slow->setTime(0);
        return 1.0f;
    }
    slow->setTime(slow->getTime() + dt);
    return 1.0f - static_cast<float>(slow->getSlow()) / 100.0f;
}

// Whole reload steps done: the shot is ready once this reaches the tower's tick.
inline int reloadSteps(float timeWait, float speed) {
    return static_cast<int>(timeWait / speed);
}

// One creep as the tower systems see it during a frame. Towers neither move creeps nor add or
// remove components, so the table built at the start of a tower step stays exact for the
// whole step and saves every tower a component search per entity.
struct CreepView {
    Entity* entity;
    eng::Sprite* sprite;
    HealthComponent* health; // none for a creep built without one
    bool ground;             // has a MoveComponent
    bool flying;             // has a FlyComponent
};

// Fills views with every entity of the snapshot that has a sprite and is a creep (health, walk
// or flight), in slot order. The buffer is reused from frame to frame.
inline void collectCreeps(const std::vector<Entity*>& snapshot, std::vector<CreepView>& views) {
    views.clear();
    for (Entity* entity : snapshot) {
        if (!entity) {
            continue;
        }
        auto* render = entity->getComponent<RenderComponent>();
        if (!render) {
            continue;
        }
        auto* health = entity->getComponent<HealthComponent>();
        bool ground = entity->getComponent<MoveComponent>() != nullptr;
        bool flying = entity->getComponent<FlyComponent>() != nullptr;
        if (health || ground || flying) {
            views.push_back({entity, render->getSprite(), health, ground, flying});
        }
    }
}

// The creeps of the step in progress. A tower operation called on its own, outside a step, sees
// the registry as it is now.
class CreepTable {
  public:
    // Takes this frame's snapshot and creeps; the table holds until end().
    void begin(EntityManager* entityManager) {
        entityManager->getAllEntity(snapshot);
        collectCreeps(snapshot, creeps);
        stepping = true;
    }
    void end() { stepping = false; }
    const std::vector<Entity*>& entities() const { return snapshot; }
    const std::vector<CreepView>& current(EntityManager* entityManager) {
        if (!stepping) {
            entityManager->getAllEntity(snapshot);
            collectCreeps(snapshot, creeps);
        }
        return creeps;
    }

  private:
    std::vector<Entity*> snapshot; // reused from frame to frame
    std::vector<CreepView> creeps;
    bool stepping = false;
};

// Eligibility by the catalogue's target kind: 0 ground, 1 flying, 2 any creep with health.
inline bool isEligible(const CreepView& creep, int target) {
    switch (target) {
    case 0:
        return creep.ground;
    case 1:
        return creep.flying;
    case 2:
        return creep.health != nullptr;
    default:
        return false;
    }
}

} // namespace simulation
