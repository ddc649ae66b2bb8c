#include "ecs/EntityManager.h"

#include <cassert>
#include <utility>

#include "ecs/BashComponent.h"
#include "ecs/EventComponent.h"
#include "ecs/FlyComponent.h"
#include "ecs/GunComponent.h"
#include "ecs/HealthComponent.h"
#include "ecs/MoveComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/SlowComponent.h"
#include "ecs/StunComponent.h"
#include "ecs/SwarmComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "ecs/WaveComponent.h"
#include "engine/DrawNode.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace {

// Projectiles fly above every creep; flyers and split pieces above the walking creeps; life bars
// above everything.
constexpr int PROJECTILE_Z = 10000;
constexpr int RAISED_CREEP_Z = 15000;
constexpr int LIFE_BAR_Z = 20000;
constexpr int SWARM_MISSILES = 4;

void detach(eng::Node* node) {
    if (node) {
        node->removeFromParent();
    }
}

} // namespace

EntityManager::EntityManager(eng::Node* parent) : parent(parent) {}

EntityManager::~EntityManager() {
    removeAllEntity();
}

Entity* EntityManager::createEntity() {
    int id;
    if (freeIds.empty()) {
        id = static_cast<int>(entities.size());
        entities.push_back(std::make_unique<Entity>(id));
    } else {
        id = freeIds.back();
        freeIds.pop_back();
        entities[static_cast<size_t>(id)] = std::make_unique<Entity>(id);
    }
    return entities[static_cast<size_t>(id)].get();
}

Entity* EntityManager::getEntity(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= entities.size()) {
        return nullptr;
    }
    return entities[static_cast<size_t>(id)].get();
}

std::vector<Entity*> EntityManager::getAllEntity() const {
    std::vector<Entity*> out;
    getAllEntity(out);
    return out;
}

void EntityManager::getAllEntity(std::vector<Entity*>& out) const {
    out.resize(entities.size());
    for (size_t i = 0; i < entities.size(); ++i) {
        out[i] = entities[i].get();
    }
}

void EntityManager::removeFromParent(Entity* entity) {
    if (!entity) {
        return;
    }
    if (auto* render = entity->getComponent<RenderComponent>()) {
        // The upgrade drawing node hangs under this sprite and leaves with it.
        detach(render->getSprite());
    }
    if (auto* gun = entity->getComponent<GunComponent>()) {
        detach(gun->getSprite());
        detach(gun->getBullet());
    }
    if (auto* health = entity->getComponent<HealthComponent>()) {
        detach(health->getDraw());
    }
    if (auto* bash = entity->getComponent<BashComponent>()) {
        detach(bash->getSprite());
        detach(bash->getBullet());
    }
    if (auto* swarm = entity->getComponent<SwarmComponent>()) {
        detach(swarm->getSprite());
        for (eng::Sprite* bullet : swarm->bulletList()) {
            detach(bullet);
        }
    }
}

void EntityManager::removeEntity(Entity* entity) {
    assert(entity && getEntity(entity->getID()) == entity &&
           "removeEntity needs a live entity of this registry");
    if (!entity || getEntity(entity->getID()) != entity) {
        return;
    }
    int id = entity->getID();
    freeIds.push_back(id);
    removeFromParent(entity);
    entities[static_cast<size_t>(id)].reset();
}

void EntityManager::removeAllEntity() {
    for (auto& slot : entities) {
        if (slot) {
            removeFromParent(slot.get());
            slot.reset();
        }
    }
    entities.clear();
    freeIds.clear();
}

eng::Sprite* EntityManager::addSprite(const char* frame, eng::Vec2 pos, int zOrder) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) {
        // The engine has logged the missing frame; a blank sprite keeps the entity whole.
        sprite = eng::Sprite::create();
    }
    sprite->setPosition(pos);
    if (parent) {
        parent->addChild(sprite, zOrder);
    }
    return sprite;
}

// ---- towers ----

void EntityManager::createTower(int type, eng::Vec2 pos, int row, int col) {
    switch (type) {
    case 0:
        createTowerPellet(pos, row, col);
        break;
    case 1:
        createTowerSquirt(pos, row, col);
        break;
    case 2:
        createTowerDart(pos, row, col);
        break;
    case 3:
        createTowerSwarm(pos, row, col);
        break;
    case 4:
        createTowerFrost(pos, row, col);
        break;
    case 5:
        createTowerBash(pos, row, col);
        break;
    default:
        break;
    }
}

void EntityManager::buildGunTower(const GunLook& look, eng::Vec2 pos, int row, int col) {
    eng::Sprite* base = addSprite("weapon_bg.png", pos, 0);
    eng::DrawNode* upgradeDraw = eng::DrawNode::create();
    base->addChild(upgradeDraw);
    eng::Sprite* turret = addSprite(look.turret, pos, 0);
    turret->setRotation(eng::randomFloat(0.0f, 360.0f));
    eng::Sprite* bullet = addSprite(look.bullet, pos, PROJECTILE_Z);

    Entity* entity = createEntity();
    entity->init({
        new RenderComponent(base),
        new GunComponent(turret, bullet, look.speed, look.tick,
                         static_cast<BulletRotateState>(look.rotateState)),
        new TowerComponent(look.weapon, row, col),
        new UpgradeComponent(upgradeDraw),
    });
}

void EntityManager::createTowerPellet(eng::Vec2 pos, int row, int col) {
    buildGunTower({0, "weapon1.png", "bullet_1.png", 0.45f, 3, BULLET_ROTATE_NONE}, pos, row, col);
}

void EntityManager::createTowerSquirt(eng::Vec2 pos, int row, int col) {
    buildGunTower({1, "weapon2.png", "bullet_2.png", 0.35f, 1, BULLET_ROTATE_SPIN}, pos, row, col);
}

void EntityManager::createTowerDart(eng::Vec2 pos, int row, int col) {
    buildGunTower({2, "weapon3.png", "bullet_3.png", 1.3f, 1, BULLET_ROTATE_FACE}, pos, row, col);
}

void EntityManager::createTowerFrost(eng::Vec2 pos, int row, int col) {
    buildGunTower({4, "weapon5.png", "bullet_5.png", 0.45f, 3, BULLET_ROTATE_NONE}, pos, row, col);
}

void EntityManager::createTowerSwarm(eng::Vec2 pos, int row, int col) {
    eng::Sprite* base = addSprite("weapon_bg.png", pos, 0);
    eng::DrawNode* upgradeDraw = eng::DrawNode::create();
    base->addChild(upgradeDraw);
    eng::Sprite* launcher = addSprite("weapon4.png", pos, 0);
    std::vector<eng::Sprite*> missiles;
    missiles.reserve(SWARM_MISSILES);
    for (int i = 0; i < SWARM_MISSILES; ++i) {
        missiles.push_back(addSprite("bullet_4.png", pos, PROJECTILE_Z));
    }

    Entity* entity = createEntity();
    entity->init({
        new RenderComponent(base),
        new SwarmComponent(launcher, missiles, 0.5f, 2.0f),
        new TowerComponent(3, row, col),
        new UpgradeComponent(upgradeDraw),
    });
}

void EntityManager::createTowerBash(eng::Vec2 pos, int row, int col) {
    eng::Sprite* base = addSprite("weapon_bg.png", pos, 0);
    eng::DrawNode* upgradeDraw = eng::DrawNode::create();
    base->addChild(upgradeDraw);
    eng::Sprite* top = addSprite("weapon6.png", pos, 0);
    eng::Sprite* shockWave = addSprite("bullet_6.png", pos, PROJECTILE_Z);

    Entity* entity = createEntity();
    entity->init({
        new RenderComponent(base),
        new TowerComponent(5, row, col),
        new BashComponent(top, shockWave, 0.2f, 1.8f),
        new UpgradeComponent(upgradeDraw),
    });
}

// ---- creeps ----

void EntityManager::createCreep(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                std::function<void(int)> killCallback, std::function<void()> escapeCallback) {
    switch (wave.kind) {
    case 0:
        createCreepNormal(wave, map, kind, pos, start, std::move(killCallback), std::move(escapeCallback));
        break;
    case 1:
        createCreepGroup(wave, map, kind, pos, start, std::move(killCallback), std::move(escapeCallback));
        break;
    case 2:
        createCreepImmune(wave, map, kind, pos, start, std::move(killCallback), std::move(escapeCallback));
        break;
    case 3:
        createCreepFast(wave, map, kind, pos, start, std::move(killCallback), std::move(escapeCallback));
        break;
    case 4:
        createCreepSpawn(wave, map, kind, pos, start, std::move(killCallback), std::move(escapeCallback));
        break;
    case 5:
        createCreepFlying(wave, map, kind, pos, start, std::move(killCallback), std::move(escapeCallback));
        break;
    default:
        break;
    }
}

void EntityManager::buildCreep(const CreepLook& look, const Wave& wave, MapCell** map, int kind,
                               eng::Vec2 pos, PointInt start, std::function<void(int)> killCallback,
                               std::function<void()> escapeCallback) {
    eng::Sprite* sprite = addSprite(look.frame, pos, look.raised ? RAISED_CREEP_Z : 0);
    eng::DrawNode* lifeBar = eng::DrawNode::create();
    if (parent) {
        parent->addChild(lifeBar, LIFE_BAR_Z);
    }

    Entity* entity = createEntity();
    std::vector<Component*> components;
    components.reserve(7);
    components.push_back(new RenderComponent(sprite));
    if (look.flying) {
        components.push_back(new FlyComponent(pos, start, wave.speed));
    } else {
        components.push_back(new MoveComponent(map, kind, start, wave.speed));
    }
    components.push_back(new HealthComponent(lifeBar, wave.health));
    components.push_back(new WaveComponent(wave));
    if (!look.immune) {
        components.push_back(new SlowComponent());
        components.push_back(new StunComponent());
    }
    components.push_back(new EventComponent(std::move(killCallback), std::move(escapeCallback)));
    entity->init(components);
}

void EntityManager::createCreepNormal(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                      std::function<void(int)> killCallback,
                                      std::function<void()> escapeCallback) {
    buildCreep({"enemy_normal.png", false, false, false}, wave, map, kind, pos, start,
               std::move(killCallback), std::move(escapeCallback));
}

void EntityManager::createCreepGroup(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                     std::function<void(int)> killCallback,
                                     std::function<void()> escapeCallback) {
    buildCreep({"enemy_group.png", false, false, false}, wave, map, kind, pos, start, std::move(killCallback),
               std::move(escapeCallback));
}

void EntityManager::createCreepImmune(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                      std::function<void(int)> killCallback,
                                      std::function<void()> escapeCallback) {
    buildCreep({"enemy_immune.png", false, false, true}, wave, map, kind, pos, start, std::move(killCallback),
               std::move(escapeCallback));
}

void EntityManager::createCreepFast(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                    std::function<void(int)> killCallback,
                                    std::function<void()> escapeCallback) {
    buildCreep({"enemy_fast.png", false, false, false}, wave, map, kind, pos, start, std::move(killCallback),
               std::move(escapeCallback));
}

void EntityManager::createCreepSpawn(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                     std::function<void(int)> killCallback,
                                     std::function<void()> escapeCallback) {
    buildCreep({"enemy_spawn.png", false, false, false}, wave, map, kind, pos, start, std::move(killCallback),
               std::move(escapeCallback));
}

void EntityManager::createCreepFlying(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                      std::function<void(int)> killCallback,
                                      std::function<void()> escapeCallback) {
    buildCreep({"enemy_flying.png", true, true, true}, wave, map, kind, pos, start, std::move(killCallback),
               std::move(escapeCallback));
}

void EntityManager::createCreepMiniSpawn(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                         std::function<void(int)> killCallback,
                                         std::function<void()> escapeCallback) {
    buildCreep({"enemy_group_pink.png", true, false, false}, wave, map, kind, pos, start,
               std::move(killCallback), std::move(escapeCallback));
}
