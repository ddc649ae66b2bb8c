/*
 * Builds a ring once, as two bands of flat quads around the node's own origin, and afterwards only
 * moves, shows or hides it. The creep is looked up again by id in each update, so no entity
 * pointer outlives a frame.
 */
#include "game/CreepMarker.h"

#include <cmath>

#include "engine/Create.h"
#include "engine/Sprite.h"

#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/RenderComponent.h"
#include "ecs/TowerComponent.h"

namespace {

const eng::Color4F RING{1, 0.95f, 0.3f, 1};
const eng::Color4F RING_EDGE{0, 0, 0, 0.7f};
constexpr int SEGMENTS = 28;
constexpr float WIDTH = 5;
constexpr float PI = 3.14159265f;

void drawRing(eng::DrawNode* node, float inner, float outer, const eng::Color4F& color) {
    for (int i = 0; i < SEGMENTS; ++i) {
        // Neighbouring quads share an edge: segment 27 ends at 28/28 of the circle, where segment
        // 0 starts.
        const float a0 = 2 * PI * static_cast<float>(i) / SEGMENTS;
        const float a1 = 2 * PI * static_cast<float>(i + 1) / SEGMENTS;
        const eng::Vec2 quad[4] = {{std::cos(a0) * inner, std::sin(a0) * inner},
                                   {std::cos(a0) * outer, std::sin(a0) * outer},
                                   {std::cos(a1) * outer, std::sin(a1) * outer},
                                   {std::cos(a1) * inner, std::sin(a1) * inner}};
        node->drawSolidPoly(quad, 4, color);
    }
}

} // namespace

CreepMarker* CreepMarker::create(EntityManager* entities, Source source) {
    return eng::createInitialised(new CreepMarker(), &CreepMarker::initMarker, entities, std::move(source));
}

bool CreepMarker::initMarker(EntityManager* manager, Source from) {
    // An empty source is refused here because calling it in update would throw.
    if (manager == nullptr || !from || !eng::DrawNode::init()) {
        return false;
    }
    entities = manager;
    source = std::move(from);
    // The dark band spans radii 27 to 36 and goes first, so the coloured one, 29 to 34, leaves a
    // 2-unit rim on both sides.
    drawRing(this, RADIUS - WIDTH - 2, RADIUS + 2, RING_EDGE);
    drawRing(this, RADIUS - WIDTH, RADIUS, RING);
    setVisible(false);
    scheduleUpdate();
    return true;
}

void CreepMarker::update(float) {
    Entity* creep = entities->getEntity(source());
    RenderComponent* render = creep != nullptr ? creep->getComponent<RenderComponent>() : nullptr;
    eng::Sprite* sprite = render != nullptr ? render->getSprite() : nullptr;
    // A non-null sprite implies a non-null creep, so the order of these tests matters.
    if (sprite == nullptr || creep->getComponent<TowerComponent>() != nullptr) {
        marked = -1;
        setVisible(false);
        return;
    }
    marked = creep->getID();
    setPosition(sprite->getPosition());
    setVisible(true);
}
