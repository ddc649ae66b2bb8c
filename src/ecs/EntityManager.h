#pragma once
// The entity registry: hands out ids (reusing the last freed first), keeps every live entity in
// a table indexed by id and owns it, and knows the node (the board) under which the tower and
// creep factories place their sprites. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "ecs/Entity.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "model/MapCell.h"
#include "model/PointInt.h"
#include "model/Wave.h"

namespace eng {
class ByteReader;
class ByteWriter;
class Sprite;
} // namespace eng

class EntityManager {
  public:
    explicit EntityManager(eng::Node* parent);
    // Detaches and deletes every entity, as removeAllEntity.
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // A new entity without components under a fresh id: the last freed id if any, otherwise
    // the next new slot. The registry owns it.
    Entity* createEntity();
    // None for a negative id, an id at or beyond the slot count, or an empty slot.
    [[nodiscard]] Entity* getEntity(int id) const;
    // A copy of the slot table in id order, empty slots (none) included, so a walk over it is
    // not disturbed by entities created or removed meanwhile.
    [[nodiscard]] std::vector<Entity*> getAllEntity() const;
    // Same, into a caller's buffer (reused from frame to frame, no allocation once it is large enough).
    void getAllEntity(std::vector<Entity*>& out) const;
    // Detaches the entity's sprites and drawing nodes from their parents; none does nothing.
    void removeFromParent(Entity* entity);
    // Frees the id, detaches the nodes and deletes the entity. It must be a live entity of this
    // registry, removed once.
    void removeEntity(Entity* entity);
    // Detaches and deletes every entity and forgets every id: the next id is 0 again.
    void removeAllEntity();
    eng::Node* getParent() const { return parent; }
    // Number of slots, empty ones included.
    size_t getSlotCount() const { return entities.size(); }

    // Builds the tower of type 0 to 5 centred on pos with its anchor cell; other types build nothing.
    void createTower(int type, eng::Vec2 pos, int row, int col);
    void createTowerPellet(eng::Vec2 pos, int row, int col);
    void createTowerSquirt(eng::Vec2 pos, int row, int col);
    void createTowerDart(eng::Vec2 pos, int row, int col);
    void createTowerSwarm(eng::Vec2 pos, int row, int col);
    void createTowerFrost(eng::Vec2 pos, int row, int col);
    void createTowerBash(eng::Vec2 pos, int row, int col);

    // Builds the creep of wave.kind 0 to 5 (other kinds build nothing), its sprite at pos,
    // heading for cell start of map (path kind `kind`), reporting through the two callbacks.
    void createCreep(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                     std::function<void(int)> killCallback, std::function<void()> escapeCallback);
    void createCreepNormal(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                           std::function<void(int)> killCallback, std::function<void()> escapeCallback);
    void createCreepGroup(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                          std::function<void(int)> killCallback, std::function<void()> escapeCallback);
    void createCreepImmune(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                           std::function<void(int)> killCallback, std::function<void()> escapeCallback);
    void createCreepFast(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                         std::function<void(int)> killCallback, std::function<void()> escapeCallback);
    void createCreepSpawn(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                          std::function<void(int)> killCallback, std::function<void()> escapeCallback);
    void createCreepFlying(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                           std::function<void(int)> killCallback, std::function<void()> escapeCallback);
    // A piece of a split Spawn creep (never chosen by createCreep).
    void createCreepMiniSpawn(Wave wave, MapCell** map, int kind, eng::Vec2 pos, PointInt start,
                              std::function<void(int)> killCallback, std::function<void()> escapeCallback);

    // The registry for a saved game: the slot count, the free ids in stack order, then every live
    // entity in id order with the factory that rebuilds it, its arguments and its components.
    void save(eng::ByteWriter& out) const;
    // Replaces every entity with those save wrote: each is rebuilt by its factory under its own
    // id (a walking creep on maps[line], every creep reporting through the two callbacks) and its
    // components read back; then the free ids are set and every target is checked to be a creep.
    // Walking creeps count themselves into their cells, so the caller puts its saved maps back
    // afterwards. On failure the reader holds the reason and the registry is left empty.
    void restore(eng::ByteReader& in, MapCell** const maps[2], const std::function<void(int)>& killCallback,
                 const std::function<void()>& escapeCallback);

  private:
    // How a creep kind differs from the Normal creep.
    struct CreepLook {
        const char* frame;
        bool raised; // drawn above the other creeps
        bool flying; // FlyComponent instead of MoveComponent
        bool immune; // no SlowComponent and no StunComponent
        bool piece;  // a piece of a split creep
    };
    // A tower of a known type as its row in the tower kinds describes it.
    void buildTower(int type, eng::Vec2 pos, int row, int col);
    void buildCreep(const CreepLook& look, const Wave& wave, MapCell** map, int kind, eng::Vec2 pos,
                    PointInt start, std::function<void(int)> killCallback,
                    std::function<void()> escapeCallback);
    // A sprite of the sheet frame on the board; an unknown frame gives an empty sprite that draws
    // nothing (the engine logs it), so a damaged sheet never brings the game down.
    eng::Sprite* addSprite(const char* frame, eng::Vec2 pos, int zOrder);
    // One entity of a saved registry, rebuilt under id; false (reason in the reader) otherwise.
    bool restoreEntity(eng::ByteReader& in, int id, MapCell** const maps[2],
                       const std::function<void(int)>& killCallback,
                       const std::function<void()>& escapeCallback);
    // After the free ids are back: every gun and missile aims at nothing or at a live creep.
    bool checkTargets(eng::ByteReader& in) const;

    eng::Node* parent;                             // the board; not owned
    std::vector<std::unique_ptr<Entity>> entities; // slot i holds id i, or is empty
    std::vector<int> freeIds;                      // a stack: the last freed id is reused first
};
