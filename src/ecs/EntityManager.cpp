/*
 * Keeps the table of live towers and creeps, builds each one with its sprites and components, and
 * writes or rebuilds the whole table for saved games. The factories funnel into buildTower or
 * buildCreep, which place sprites on the board first, then take a slot from createEntity and fill
 * it through init. Between calls a slot is either occupied or listed in freeIds. Restoring reuses
 * the same path: restoreEntity steers createEntity to a given id, runs the normal factory and
 * reads the saved component data over the result, so changing a factory's component list also
 * changes which saves can be read.
 */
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
#include "engine/ByteStream.h"
#include "engine/DrawNode.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "model/GameConfig.h"
#include "model/TowerKind.h"

namespace {

// Projectiles fly above every creep; flyers and split pieces above the walking creeps; life bars
// above everything.
constexpr int PROJECTILE_Z = 10000;
// By value this lies above PROJECTILE_Z, while walking creeps are added at 0, below both.
constexpr int RAISED_CREEP_Z = 15000;
constexpr int LIFE_BAR_Z = 20000;
// A saved registry larger than this is not one a game builds (a long game stays in the hundreds).
constexpr uint32_t MAX_SAVED_SLOTS = 1u << 16;
// What rebuilds a saved entity.
constexpr uint8_t SAVED_TOWER = 0;
// These tags are written into saves, so renumbering them would make existing saves rebuild the
// wrong sort of entity.
constexpr uint8_t SAVED_CREEP = 1;
// Creep looks of a saved creep: the wave kinds, then the piece of a split creep.
constexpr int SAVED_PIECE_LOOK = 6;
// The interior anchors a tower can stand on.
constexpr int TOWER_FIRST_ROW = 2, TOWER_LAST_ROW = 22, TOWER_FIRST_COL = 2, TOWER_LAST_COL = 26;
// Bounds for a saved creep's cell: rows 0 to 25 and columns 0 to 29. This is wider than the tower
// range, since creeps may stand on the border cells.
constexpr int GRID_ROWS = 26, GRID_COLS = 30;

// Accepts a null node, so removeFromParent can pass on whatever a component's getter returns
// without testing each one.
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

// Reuses ids as a stack. With ids 0, 1 and 2 live, removing 1 and then 2 leaves freeIds as [1, 2];
// the next three entities get 2, 1 and then 3. Each entity has its own heap allocation, so growth
// of the table moves only the owning pointers and an Entity* stays valid until that entity is
// removed.
Entity* EntityManager::createEntity() {
    int id;
    if (freeIds.empty()) {
        id = static_cast<int>(entities.size());
        entities.push_back(std::make_unique<Entity>(id));
    } else {
        // A free id is always the index of an existing empty slot, so the table needs no growth
        // here.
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
    // Every position is overwritten below, so nothing from an earlier use of the buffer survives,
    // and position i matches id i.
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
    // The turret and the bullet are children of the board, not of the base sprite, so detaching
    // the base would leave them on screen. The same holds for the life bar and the missiles below.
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
    // The comparison with the table rejects an entity of another registry that happens to have the
    // same id. It reads the id through the pointer, so the pointer must not refer to an entity
    // already deleted. In builds without assertions the test below repeats the check and returns
    // quietly.
    assert(entity && getEntity(entity->getID()) == entity &&
           "removeEntity needs a live entity of this registry");
    if (!entity || getEntity(entity->getID()) != entity) {
        return;
    }
    // The nodes are reached through the components, so they must be detached before the reset on
    // the last line destroys the entity along with its components.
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
    // Must be emptied together with the table: a leftover id would make createEntity write to a
    // slot that no longer exists.
    freeIds.clear();
}

eng::Sprite* EntityManager::addSprite(const char* frame, eng::Vec2 pos, int zOrder) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) {
        // The engine has logged the missing frame; a blank sprite keeps the entity whole.
        sprite = eng::Sprite::create();
    }
    sprite->setPosition(pos);
    // Without a board the sprite is still created and returned, only unattached, so the factories
    // work the same way with no parent.
    if (parent) {
        parent->addChild(sprite, zOrder);
    }
    return sprite;
}

// ---- towers ----

void EntityManager::createTower(int type, eng::Vec2 pos, int row, int col) {
    if (TowerKind::isType(type)) {
        buildTower(type, pos, row, col);
    }
}

// Expects a type that TowerKind knows; createTower checks that, while the named factories below
// pass constants. Sprites come first because the component constructors take them.
void EntityManager::buildTower(int type, eng::Vec2 pos, int row, int col) {
    const TowerKind& kind = TowerKind::of(type);
    eng::Sprite* base = addSprite("weapon_bg.png", pos, 0);
    eng::DrawNode* upgradeDraw = eng::DrawNode::create();
    base->addChild(upgradeDraw);
    eng::Sprite* turret = addSprite(kind.turretFrame.c_str(), pos, 0);
    // A restored tower passes through here too, so loading a game also draws numbers from
    // eng::randomFloat.
    if (kind.randomTurret) {
        turret->setRotation(eng::randomFloat(0.0f, 360.0f));
    }
    std::vector<eng::Sprite*> projectiles;
    projectiles.reserve(static_cast<size_t>(kind.projectiles));
    for (int i = 0; i < kind.projectiles; ++i) {
        // All projectiles are created once, at the tower's own position, and handed to the firing
        // component; none is added to the tower later by this class.
        projectiles.push_back(addSprite(kind.bulletFrame.c_str(), pos, PROJECTILE_Z));
    }

    Entity* entity = createEntity();
    auto* render = new RenderComponent(base);
    auto* tower = new TowerComponent(type, row, col);
    auto* upgrade = new UpgradeComponent(upgradeDraw);
    // Gun and bash towers use only the first projectile, so their kind must list at least one. A
    // swarm tower takes the whole list.
    switch (kind.firing) {
    case TowerFiring::GUN:
        // The gun takes its ticks as a whole number, so a fractional value in the kind is cut off;
        // the other two firing components are given the value as it stands.
        entity->init({render,
                      new GunComponent(turret, projectiles.front(), kind.reload, static_cast<int>(kind.ticks),
                                       static_cast<BulletRotateState>(kind.bulletRotate)),
                      tower, upgrade});
        break;
    case TowerFiring::SWARM:
        entity->init(
            {render, new SwarmComponent(turret, projectiles, kind.reload, kind.ticks), tower, upgrade});
        break;
    case TowerFiring::BASH:
        // The bash tower's component order differs: its tower component comes before its firing one.
        entity->init({render, tower, new BashComponent(turret, projectiles.front(), kind.reload, kind.ticks),
                      upgrade});
        break;
    }
}

void EntityManager::createTowerPellet(eng::Vec2 pos, int row, int col) {
    buildTower(0, pos, row, col);
}

void EntityManager::createTowerSquirt(eng::Vec2 pos, int row, int col) {
    buildTower(1, pos, row, col);
}

void EntityManager::createTowerDart(eng::Vec2 pos, int row, int col) {
    buildTower(2, pos, row, col);
}

void EntityManager::createTowerSwarm(eng::Vec2 pos, int row, int col) {
    buildTower(3, pos, row, col);
}

void EntityManager::createTowerFrost(eng::Vec2 pos, int row, int col) {
    buildTower(4, pos, row, col);
}

void EntityManager::createTowerBash(eng::Vec2 pos, int row, int col) {
    buildTower(5, pos, row, col);
}

// ---- creeps ----

void EntityManager::createCreep(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                std::function<void(int)> killCallback, std::function<void()> escapeCallback) {
    // Only one case runs, so each callback is moved from at most once.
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
    // Walking creeps share z 0 with the tower bases and turrets.
    eng::Sprite* sprite = addSprite(look.frame, pos, look.raised ? RAISED_CREEP_Z : 0);
    eng::DrawNode* lifeBar = eng::DrawNode::create();
    if (parent) {
        // The life bar hangs under the board rather than the creep's sprite, which gives it its
        // own z order but also means that it must be detached separately.
        parent->addChild(lifeBar, LIFE_BAR_Z);
    }

    Entity* entity = createEntity();
    std::vector<Component*> components;
    // Seven is the longest list: render, one mover, health, wave, slow, stun and event. An immune
    // creep has five.
    components.reserve(7);
    components.push_back(new RenderComponent(sprite));
    // A creep has exactly one mover. A flyer ignores map and kind, which is why restoreEntity may
    // pass a null map for it.
    if (look.flying) {
        components.push_back(new FlyComponent(pos, start, wave.speed));
    } else {
        components.push_back(new MoveComponent(map, kind, start, wave.speed));
    }
    components.push_back(new HealthComponent(lifeBar, wave.health));
    components.push_back(new WaveComponent(wave, look.piece));
    // Immunity is expressed by absence: code that slows or stuns has to cope with getComponent
    // returning none.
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
    // The flags are, in order, raised, flying, immune and piece. With all of them false the creep
    // walks at z 0 and has all seven components.
    buildCreep({"enemy_normal.png", false, false, false, false}, wave, map, kind, pos, start,
               std::move(killCallback), std::move(escapeCallback));
}

void EntityManager::createCreepGroup(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                     std::function<void(int)> killCallback,
                                     std::function<void()> escapeCallback) {
    buildCreep({"enemy_group.png", false, false, false, false}, wave, map, kind, pos, start,
               std::move(killCallback), std::move(escapeCallback));
}

void EntityManager::createCreepImmune(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                      std::function<void(int)> killCallback,
                                      std::function<void()> escapeCallback) {
    buildCreep({"enemy_immune.png", false, false, true, false}, wave, map, kind, pos, start,
               std::move(killCallback), std::move(escapeCallback));
}

void EntityManager::createCreepFast(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                    std::function<void(int)> killCallback,
                                    std::function<void()> escapeCallback) {
    buildCreep({"enemy_fast.png", false, false, false, false}, wave, map, kind, pos, start,
               std::move(killCallback), std::move(escapeCallback));
}

void EntityManager::createCreepSpawn(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                     std::function<void(int)> killCallback,
                                     std::function<void()> escapeCallback) {
    buildCreep({"enemy_spawn.png", false, false, false, false}, wave, map, kind, pos, start,
               std::move(killCallback), std::move(escapeCallback));
}

void EntityManager::createCreepFlying(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                      std::function<void(int)> killCallback,
                                      std::function<void()> escapeCallback) {
    // Raised, flying and immune: the creep gets a FlyComponent and neither slow nor stun, five
    // components in all.
    buildCreep({"enemy_flying.png", true, true, true, false}, wave, map, kind, pos, start,
               std::move(killCallback), std::move(escapeCallback));
}

void EntityManager::createCreepMiniSpawn(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                                         std::function<void(int)> killCallback,
                                         std::function<void()> escapeCallback) {
    // Raised yet walking, so it still needs a map. The piece flag goes into its WaveComponent,
    // from where save learns to write SAVED_PIECE_LOOK instead of the wave kind.
    buildCreep({"enemy_group_pink.png", true, false, false, true}, wave, map, kind, pos, start,
               std::move(killCallback), std::move(escapeCallback));
}

// ---- saved games ----

void EntityManager::save(eng::ByteWriter& out) const {
    out.u32(static_cast<uint32_t>(entities.size()));
    out.u32(static_cast<uint32_t>(freeIds.size()));
    // Written from the bottom of the stack to the top, so a restored game hands out ids in the
    // same order as the one that was saved.
    for (int id : freeIds) {
        out.i32(id);
    }
    uint32_t live = 0;
    for (const auto& slot : entities) {
        live += slot ? 1 : 0;
    }
    out.u32(live);
    for (const auto& slot : entities) {
        if (!slot) {
            continue;
        }
        const Entity& entity = *slot;
        out.i32(entity.getID());
        // The presence of a TowerComponent decides the record type; everything else is written as
        // a creep.
        if (auto* tower = entity.getComponent<TowerComponent>()) {
            out.u8(SAVED_TOWER);
            out.i32(tower->getWeapon());
            out.i32(tower->getRow());
            out.i32(tower->getCol());
        } else {
            auto* wave = entity.getComponent<WaveComponent>();
            auto* move = entity.getComponent<MoveComponent>();
            auto* fly = entity.getComponent<FlyComponent>();
            out.u8(SAVED_CREEP);
            // The piece test comes before the wave kind because a piece needs its own factory,
            // which createCreep never picks.
            out.i32(wave == nullptr ? -1 : wave->isPiece() ? SAVED_PIECE_LOOK : wave->getWave().kind);
            // A flyer has no path kind, so 0 is written to keep the record the same shape for all
            // creeps.
            out.i32(move ? move->getType() : 0);
            PointInt cell = move ? move->getPos() : fly ? fly->getPos() : PointInt();
            out.i32(cell.row);
            out.i32(cell.col);
        }
        out.u8(static_cast<uint8_t>(entity.getComponentCount()));
        for (size_t i = 0; i < entity.getComponentCount(); ++i) {
            const Component* component = entity.getComponentAt(i);
            // The type number goes ahead of each component's data so that restoreEntity can
            // compare it with the component it built before reading into it. No length is stored,
            // so each component must read back exactly what it wrote.
            out.u8(static_cast<uint8_t>(component->getType()));
            component->save(out);
        }
    }
}

void EntityManager::restore(eng::ByteReader& in, MapCell** const maps[2],
                            const std::function<void(int)>& killCallback,
                            const std::function<void()>& escapeCallback) {
    // Emptying the registry first gives the rebuild a table with no occupied slots, and means a
    // failure at any later point leaves no old entities behind.
    removeAllEntity();
    const uint32_t slots = in.u32();
    // The counts are bounded before they size any container, so a damaged save cannot ask for a
    // huge allocation.
    if (!in.expect(slots <= MAX_SAVED_SLOTS, "more entity slots than a game makes")) {
        return;
    }
    const uint32_t freeCount = in.u32();
    if (!in.expect(freeCount <= slots, "more free ids than slots")) {
        return;
    }
    std::vector<int> savedFree;
    savedFree.reserve(freeCount);
    for (uint32_t i = 0; i < freeCount && in.ok(); ++i) {
        savedFree.push_back(in.intIn(0, static_cast<int32_t>(slots) - 1, "free id"));
    }
    const uint32_t live = in.u32();
    in.expect(static_cast<uint64_t>(live) + freeCount == slots,
              "live entities and free ids do not fill the slots");
    int previous = -1;
    for (uint32_t i = 0; i < live && in.ok(); ++i) {
        // Ids must rise strictly, which rules out duplicates. With 3 slots and live ids 0 and 2,
        // the first read accepts 0 to 2 and the second 1 to 2.
        int id = in.intIn(previous + 1, static_cast<int32_t>(slots) - 1, "entity id");
        if (in.ok()) {
            restoreEntity(in, id, maps, killCallback, escapeCallback);
        }
        previous = id;
    }
    if (in.ok()) {
        // Rebuilding grew the table only as far as the highest live id. With 3 slots and only id 0
        // live it has one entry here, and two empty slots are added.
        entities.resize(slots);
        // Every empty slot must be free exactly once, or two entities would one day share an id.
        std::vector<bool> seen(slots, false);
        for (int id : savedFree) {
            auto slot = static_cast<size_t>(id);
            in.expect(!entities[slot] && !seen[slot], "a free id that is taken or listed twice");
            seen[slot] = true;
        }
        // Set only now, because restoreEntity uses freeIds as scratch space for each entity it
        // rebuilds.
        freeIds = savedFree;
        // Runs once all entities exist, since a tower may aim at a creep with a higher id. The
        // result is not needed here because the reader keeps the failure.
        checkTargets(in);
    }
    if (!in.ok()) {
        // Also takes the sprites of the entities rebuilt so far off the board.
        removeAllEntity();
    }
}

bool EntityManager::restoreEntity(eng::ByteReader& in, int id, MapCell** const maps[2],
                                  const std::function<void(int)>& killCallback,
                                  const std::function<void()>& escapeCallback) {
    // The factories take the next id from the free stack: make it this one.
    if (entities.size() <= static_cast<size_t>(id)) {
        // For id 4 and a table of 2 the table grows to 5, leaving slots 2 and 3 empty for now.
        entities.resize(static_cast<size_t>(id) + 1);
    }
    // With this id alone on the stack, createEntity must take it. If the factory builds nothing,
    // the id stays on the stack and the check after the factories notices.
    freeIds.assign(1, id);
    int expectedKind = -1; // the wave kind a rebuilt creep's record must carry
    const uint8_t what = in.u8();
    if (what == SAVED_TOWER) {
        int weapon = in.intIn(0, TowerKind::TYPES - 1, "tower type");
        int row = in.intIn(TOWER_FIRST_ROW, TOWER_LAST_ROW, "tower row (off the grid)");
        int col = in.intIn(TOWER_FIRST_COL, TOWER_LAST_COL, "tower column (off the grid)");
        // Values are checked before the factory runs, so no tower is built from a bad type or
        // anchor.
        if (!in.ok()) {
            return false;
        }
        // The centre is not saved but derived from the anchor at 45 units a cell, x from the
        // column and y from the row: row 5, column 3 gives (135, 225).
        createTower(weapon, eng::Vec2(45.0f * static_cast<float>(col), 45.0f * static_cast<float>(row)), row,
                    col);
    } else if (what == SAVED_CREEP) {
        int look = in.intIn(WAVE_NORMAL, SAVED_PIECE_LOOK, "creep look");
        // Read for flyers as well, to stay in step with what save wrote.
        int line = in.intIn(0, 1, "creep line");
        PointInt cell;
        cell.row = in.intIn(0, GRID_ROWS - 1, "creep row (off the grid)");
        cell.col = in.intIn(0, GRID_COLS - 1, "creep column (off the grid)");
        bool flying = look == WAVE_FLYING;
        MapCell** map = flying ? nullptr : maps[line];
        if (!in.expect(flying || map != nullptr, "walking creep on a line not in play")) {
            return false;
        }
        Wave wave;
        // A piece's look is not a wave kind, so its wave is given WAVE_SPAWN, and the saved wave
        // record must agree.
        wave.kind = look == SAVED_PIECE_LOOK ? WAVE_SPAWN : look;
        expectedKind = wave.kind;
        // Just enough to construct the creep; the saved component records are read over it below.
        wave.health = 1;
        eng::Vec2 pos = GameConfig::pointToPos(cell);
        if (look == SAVED_PIECE_LOOK) {
            createCreepMiniSpawn(wave, map, line, pos, cell, killCallback, escapeCallback);
        } else {
            createCreep(wave, map, line, pos, cell, killCallback, escapeCallback);
        }
    } else {
        in.fail("entity of an unknown kind");
        return false;
    }
    Entity* entity = getEntity(id);
    if (!in.expect(entity != nullptr && freeIds.empty(), "entity not rebuilt under its id")) {
        return false;
    }
    // Both sides must list the same components in the same order, so a factory that adds, drops or
    // reorders one no longer accepts older saves.
    const uint8_t count = in.u8();
    if (!in.expect(count == entity->getComponentCount(), "component list differs from the entity built")) {
        return false;
    }
    for (size_t i = 0; i < count && in.ok(); ++i) {
        Component* component = entity->getComponentAt(i);
        if (in.expect(in.u8() == component->getType(), "component differs from the entity built")) {
            component->restore(in);
        }
    }
    // Towers have no WaveComponent and skip this, so their expectedKind of -1 is never compared.
    if (auto* wave = entity->getComponent<WaveComponent>(); wave && in.ok()) {
        // The look chose the factory; the wave record must be of that kind.
        in.expect(wave->getWave().kind == expectedKind, "creep kind differs from its look");
    }
    auto* tower = entity->getComponent<TowerComponent>();
    auto* upgrade = entity->getComponent<UpgradeComponent>();
    if (tower && upgrade && in.ok()) {
        // Level dots and, during an upgrade, the disabled plate and the progress bar, as the
        // upgrade left them; drawLevel resets the delay, which is the saved one.
        float delay = upgrade->getDelay();
        upgrade->drawLevel(tower->getLevel());
        upgrade->setDelay(delay);
        if (upgrade->getIsUpgrade()) {
            upgrade->drawProgress();
            if (auto* render = entity->getComponent<RenderComponent>(); render && render->getSprite()) {
                render->getSprite()->setSpriteFrame("weapon_bg_disable.png");
            }
        }
    }
    return in.ok();
}

// An id of -1 means no target. Any other id must name a live entity with both a wave and a render
// component; getEntity returns none for ids outside the table, so no separate range test is
// needed.
bool EntityManager::checkTargets(eng::ByteReader& in) const {
    auto isCreep = [this](int id) {
        const Entity* target = getEntity(id);
        return target && target->getComponent<WaveComponent>() && target->getComponent<RenderComponent>();
    };
    for (const auto& slot : entities) {
        if (!slot) {
            continue;
        }
        if (auto* gun = slot->getComponent<GunComponent>()) {
            int id = gun->getEidTarget();
            in.expect(id == -1 || isCreep(id), "gun target id out of range");
        }
        if (auto* swarm = slot->getComponent<SwarmComponent>()) {
            // Each missile of a swarm tower has its own target, so each is checked.
            for (size_t i = 0; i < swarm->getBulletsSize(); ++i) {
                int id = swarm->getEidTarget(i);
                in.expect(id == -1 || isCreep(id), "missile target id out of range");
            }
        }
    }
    return in.ok();
}
