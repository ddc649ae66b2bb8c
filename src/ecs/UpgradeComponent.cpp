#include "ecs/UpgradeComponent.h"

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
