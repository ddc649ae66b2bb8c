#include "systems/HealthSystem.h"

#include <string>

#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/EventComponent.h"
#include "ecs/GunComponent.h"
#include "ecs/HealthComponent.h"
#include "ecs/MoveComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/SwarmComponent.h"
#include "ecs/WaveComponent.h"
#include "engine/DrawNode.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "model/GameConfig.h"
#include "model/GridMap.h"
#include "systems/SystemHelpers.h"
#include "widgets/Sounds.h"
#include "widgets/Widgets.h"

namespace {
// Where the pieces of a split creep may start, as (row, column) offsets; 0 is the creep's own cell.
const PointInt SPLIT_OFFSETS[9] = {{0, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                   {0, 1}, {1, -1},  {1, 0},  {1, 1}};

// Off-screen until the next frame's tracking puts the bar on its creep.
const eng::Vec2 BAR_PARKING(-2000.0f, -2000.0f);
} // namespace

HealthSystem::HealthSystem(EntityManager* entityManager) : System(entityManager) {}

void HealthSystem::update(float) {
    bool showBars = GameConfig::getInstance()->isHealth();
    entityManager->getAllEntity(snapshot);
    // Only the entity in hand is ever removed during the walk, so the pointers ahead stay valid.
    for (Entity* entity : snapshot) {
        if (!entity) {
            continue;
        }
        auto* health = entity->getComponent<HealthComponent>();
        auto* render = entity->getComponent<RenderComponent>();
        if (!health || !render) {
            continue;
        }
        eng::DrawNode* bar = health->getDraw();
        if (bar && bar->isVisible()) {
            if (showBars) {
                bar->setPosition(render->getSprite()->getPosition());
            } else {
                bar->setVisible(false);
            }
        }
        if (!health->getIsChange()) {
            continue;
        }
        health->setIsChange(false);
        if (health->getCurrent() > 0) {
            drawBar(entity);
        } else {
            die(entity);
        }
    }
}

void HealthSystem::drawBar(Entity* creep) {
    auto* health = creep->getComponent<HealthComponent>();
    eng::DrawNode* bar = health->getDraw();
    if (!bar) {
        return;
    }
    health->drawBar();
    bar->setPosition(BAR_PARKING);
    if (GameConfig::getInstance()->isHealth()) {
        bar->setVisible(true);
    }
}

void HealthSystem::die(Entity* creep) {
    auto* move = creep->getComponent<MoveComponent>();
    auto* wave = creep->getComponent<WaveComponent>();
    if (move) {
        // Releases the cell for building once no creep is left in it.
        PointInt pos = move->getPos();
        move->getMap()[pos.row][pos.col].count -= 1;
    }
    resetTargetTower(creep);
    if (wave && move) {
        createMiniSpawn(creep, wave, move);
    }
    auto* event = creep->getComponent<EventComponent>();
    if (event && wave && !event->getIsCall()) {
        event->callKill(wave->getWave().gold);
        widgets::playEffect(sounds::CREEP_KILLED);
    }
    entityManager->removeEntity(creep);
}

void HealthSystem::resetTargetTower(Entity* creep) {
    int id = creep->getID();
    // The live table, not the frame's snapshot: creeps removed earlier in this walk are gone.
    entityManager->getAllEntity(towers);
    for (Entity* entity : towers) {
        if (!entity) {
            continue;
        }
        if (auto* gun = entity->getComponent<GunComponent>()) {
            if (gun->getEidTarget() == id) {
                gun->setEidTarget(-1);
            }
        } else if (auto* swarm = entity->getComponent<SwarmComponent>()) {
            for (size_t i = 0; i < swarm->getBulletsSize(); ++i) {
                if (swarm->getEidTarget(i) == id) {
                    swarm->setEidTarget(i, -1);
                }
            }
        }
    }
}

void HealthSystem::createMiniSpawn(Entity* creep, WaveComponent* wave, MoveComponent* move) {
    Wave parent = wave->getWave();
    if (parent.spawn <= 1) {
        return;
    }
    GameConfig* config = GameConfig::getInstance();
    MapCell** map = move->getMap();
    int kind = move->getType();
    PointInt pos = move->getPos();

    // A neighbour qualifies when it is passable and still reaches an exit; the search also writes
    // its route, which the pieces then follow.
    candidates.assign(1, 0);
    for (int k = 1; k < 9; ++k) {
        PointInt c = pos + SPLIT_OFFSETS[k];
        if (!GridMap::contains(c)) {
            continue;
        }
        if (map[c.row][c.col].value >= 0 && config->findPath(map, kind, c)) {
            candidates.push_back(k);
        }
    }

    Wave child = parent;
    child.gold = 0;
    child.health = parent.health / parent.spawn;
    child.spawn = 1;
    eng::Vec2 spawnPoint = GameConfig::pointToPos(pos);
    auto* event = creep->getComponent<EventComponent>();
    for (int n = 0; n < parent.spawn; ++n) {
        // The creep's own cell is used only when no neighbour qualifies.
        int pick = candidates.size() == 1 ? 0 : eng::randomInt(1, static_cast<int>(candidates.size()) - 1);
        PointInt start = pos + SPLIT_OFFSETS[candidates[static_cast<size_t>(pick)]];
        if (event) {
            entityManager->createCreepMiniSpawn(child, map, kind, spawnPoint, start, event->getKillCallback(),
                                                event->getEscapeCallback());
        }
    }
    // The neighbour searches may have rewritten cells of the main routes: route the entries again.
    for (const PointInt& start : config->getStartPath(kind)) {
        (void)config->findPath(map, kind, start);
    }
}
