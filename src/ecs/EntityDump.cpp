/*
 * Walks the registry in slot order and writes each tower or creep as one JSON object, picked by
 * the component it carries. The small append helpers build the text by hand in a single string, so
 * the commas depend on which field or object comes first.
 */
#include "ecs/EntityDump.h"

#include <cmath>

#include "engine/StringUtils.h"

#include "ecs/EntityManager.h"
#include "ecs/FlyComponent.h"
#include "ecs/HealthComponent.h"
#include "ecs/MoveComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "ecs/WaveComponent.h"

namespace {

// The int overload; pass first for the opening field of an object so that no comma precedes it.
// Names go out unescaped and must need no JSON escaping.
void appendField(std::string& out, const char* name, int value, bool first = false) {
    if (!first) {
        out += ',';
    }
    out += '"';
    out += name;
    out += "\":";
    out += std::to_string(value);
}

// Chosen for float arguments. It starts with a comma, so it cannot write the first field of an
// object.
void appendField(std::string& out, const char* name, float value) {
    out += ",\"";
    out += name;
    out += "\":";
    eng::appendShortestFloat(out, value);
}

void appendBool(std::string& out, const char* name, bool value) {
    out += ",\"";
    out += name;
    out += "\":";
    out += value ? "true" : "false";
}

} // namespace

std::string dumpTowersJson(const EntityManager& entityManager) {
    std::string out = "[";
    bool first = true;
    for (Entity* entity : entityManager.getAllEntity()) {
        if (!entity) {
            // Freed ids leave empty slots in the list.
            continue;
        }
        auto* tower = entity->getComponent<TowerComponent>();
        if (!tower) {
            continue;
        }
        auto* upgrade = entity->getComponent<UpgradeComponent>();
        // The comma belongs to the objects written, not to the slots visited, so skipped entities
        // leave no gap.
        out += first ? "{" : ",{";
        first = false;
        appendField(out, "id", entity->getID(), true);
        appendField(out, "type", tower->getWeapon());
        appendField(out, "level", tower->getLevel());
        appendField(out, "row", tower->getRow());
        appendField(out, "col", tower->getCol());
        appendBool(out, "upgrading", upgrade && upgrade->getIsUpgrade());
        out += '}';
    }
    out += ']';
    return out;
}

std::string dumpCreepsJson(const EntityManager& entityManager) {
    std::string out = "[";
    bool first = true;
    for (Entity* entity : entityManager.getAllEntity()) {
        if (!entity) {
            continue;
        }
        auto* wave = entity->getComponent<WaveComponent>();
        if (!wave) {
            continue;
        }
        auto* render = entity->getComponent<RenderComponent>();
        auto* health = entity->getComponent<HealthComponent>();
        auto* move = entity->getComponent<MoveComponent>();
        auto* fly = entity->getComponent<FlyComponent>();
        // A creep without a sprite reports a default position instead of being left out.
        eng::Vec2 position = render && render->getSprite() ? render->getSprite()->getPosition() : eng::Vec2();
        // Walkers keep their cell in MoveComponent, flyers in FlyComponent; buildCreep gives a
        // creep one or the other.
        PointInt cell = move ? move->getPos() : fly ? fly->getPos() : PointInt();

        out += first ? "{" : ",{";
        first = false;
        appendField(out, "id", entity->getID(), true);
        appendField(out, "kind", wave->getWave().kind);
        appendField(out, "x", position.x);
        appendField(out, "y", position.y);
        appendField(out, "health", health ? health->getCurrent() : 0);
        appendField(out, "max", health ? health->getMax() : 0);
        appendField(out, "row", cell.row);
        appendField(out, "col", cell.col);
        appendBool(out, "flying", fly != nullptr);
        out += '}';
    }
    out += ']';
    return out;
}
