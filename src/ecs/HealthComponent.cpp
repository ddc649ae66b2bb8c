#include "ecs/HealthComponent.h"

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
