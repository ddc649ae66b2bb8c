#include "ecs/Entity.h"

void Entity::init(const std::vector<Component*>& list) {
    components.reserve(components.size() + list.size());
    for (Component* component : list) {
        if (component == nullptr) {
            continue;
        }
        components.emplace_back(component);
        const int type = component->getType();
        if (type >= 0 && type < COMPONENT_TYPE_END && firstOfType[type] == nullptr) {
            firstOfType[type] = component;
        }
    }
}

// A number outside the table is no class of ours; still answer as the list would.
Component* Entity::findUnnumbered(int type) const {
    for (const auto& component : components) {
        if (component->getType() == type) {
            return component.get();
        }
    }
    return nullptr;
}
