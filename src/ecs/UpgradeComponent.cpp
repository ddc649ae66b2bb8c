#include "ecs/UpgradeComponent.h"

#include "engine/ByteStream.h"

UpgradeComponent::UpgradeComponent(eng::DrawNode* draw) : Component(TYPE), draw(draw) {
    calculateDelay(0);
}

float UpgradeComponent::calculateDelay(int level) {
    delay = static_cast<float>(4 * level + 2) * 0.75f;
    return delay;
}

void UpgradeComponent::drawLevel(int n) {
    calculateDelay(n);
    if (!draw) {
        return;
    }
    draw->clear();
    // Dot positions are in the base plate's own coordinates, along its lower edge.
    for (int i = 0; i < n; ++i) {
        draw->drawDot(eng::Vec2(23.0f + 11.0f * static_cast<float>(i), 10.0f), 4.0f,
                      eng::Color4F(0, 0, 0, 1));
    }
}

void UpgradeComponent::drawProgress() {
    if (!draw) {
        return;
    }
    // The bar lies along the plate's lower edge, in the plate's own coordinates; redrawn from
    // scratch rather than resized.
    const eng::Vec2 origin(10.0f, 5.0f);
    constexpr float WIDTH = 70.0f;
    constexpr float TOP = 10.0f;
    draw->clear();
    draw->drawSolidRect(origin, eng::Vec2(origin.x + WIDTH, TOP), eng::Color4F(0, 0, 0, 1));
    draw->drawSolidRect(origin, eng::Vec2(origin.x + time * WIDTH / delay, TOP), eng::Color4F(0, 0.6f, 0, 1));
}

void UpgradeComponent::save(eng::ByteWriter& out) const {
    out.boolean(isUpgrade);
    out.f32(time);
    out.f32(delay);
}

void UpgradeComponent::restore(eng::ByteReader& in) {
    bool running = in.boolean();
    float t = in.f32();
    float d = in.f32();
    in.expect(t >= 0 && d > 0, "upgrade timer out of range");
    if (in.ok()) {
        isUpgrade = running;
        time = t;
        delay = d;
    }
}
