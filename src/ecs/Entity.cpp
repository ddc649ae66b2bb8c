#include "ecs/Entity.h"

void Entity::init(const std::vector<Component*>& list) {
    components.reserve(components.size() + list.size());
    for (Component* component : list) {
        if (component) {
            components.emplace_back(component);
        }
    }
}

Component* Entity::getComponent(int type) const {
    for (const auto& component : components) {
        if (component->getType() == type) {
            return component.get();
        }
    }
    return nullptr;
}
