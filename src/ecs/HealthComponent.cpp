/*
 * Tracks a creep's health and draws its life bar as a green rectangle over a full-width red one. A
 * change in setCurrent only raises a flag; the drawing is done by drawBar, which leaves that flag
 * as it is.
 */
#include "ecs/HealthComponent.h"

#include "ecs/NodeState.h"
#include "engine/ByteStream.h"
#include "engine/Types.h"

HealthComponent::HealthComponent(eng::DrawNode* draw, int health)
    : Component(TYPE), draw(draw), current(health), max(health) {
    if (draw) {
        draw->setVisible(false);
    }
}

void HealthComponent::setCurrent(int v) {
    if (v != current) {
        isChange = true;
    }
    current = v;
}

void HealthComponent::drawBar() {
    if (!draw) {
        return;
    }
    constexpr float LEFT = -20.0f, WIDTH = 40.0f, BOTTOM = 20.0f, TOP = 26.0f;
    // With 25 of 100 left this is 25 * 40 / 100 = 10, so green runs from -20 to -10.
    float filled = static_cast<float>(current) * WIDTH / static_cast<float>(max);
    // Without this the earlier rectangles would stay and a longer green part would still show.
    draw->clear();
    draw->drawSolidRect(eng::Vec2(LEFT, BOTTOM), eng::Vec2(LEFT + WIDTH, TOP), eng::Color4F(1, 0, 0, 1));
    draw->drawSolidRect(eng::Vec2(LEFT, BOTTOM), eng::Vec2(LEFT + filled, TOP), eng::Color4F(0, 1, 0, 1));
}

void HealthComponent::save(eng::ByteWriter& out) const {
    out.i32(current);
    out.i32(max);
    out.boolean(isChange);
    ecs::saveNode(out, draw);
}

void HealthComponent::restore(eng::ByteReader& in) {
    int now = in.i32();
    // At least 1, because drawBar divides by it.
    int full = in.intIn(1, INT32_MAX, "creep health");
    bool changed = in.boolean();
    ecs::restoreNode(in, draw);
    if (!in.ok()) {
        return;
    }
    current = now;
    max = full;
    isChange = changed;
    // The bar's drawing is not saved: it is drawn again from the health (a dead creep's bar goes
    // with it in the next health step).
    if (current > 0) {
        drawBar();
    }
}
