#pragma once
// A tower or a creep: a registry id and the components that describe it. The entity owns its
// components; EntityManager owns the entity.

#include <array>
#include <memory>
#include <vector>

#include "ecs/Component.h"

class Entity {
  public:
    explicit Entity(int id) : id(id) {}
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Appends the components in the order given and takes ownership of them.
    void init(const std::vector<Component*>& list);
    // The first component of that type number, or none (also for a number no class has).
    Component* getComponent(int type) const {
        return type >= 0 && type < COMPONENT_TYPE_END ? firstOfType[type] : findUnnumbered(type);
    }
    // The first component of class T, or none.
    template <typename T> T* getComponent() const { return static_cast<T*>(getComponent(T::TYPE)); }
    int getID() const { return id; }
    size_t getComponentCount() const { return components.size(); }
    // The component at position i of the init order (i below getComponentCount()).
    Component* getComponentAt(size_t i) const { return components[i].get(); }

  private:
    Component* findUnnumbered(int type) const;
    std::vector<std::unique_ptr<Component>> components;
    // Systems look components up many times per creep and frame: the first of each type number,
    // filled as components are added (none for a type the entity lacks).
    std::array<Component*, COMPONENT_TYPE_END> firstOfType{};
    int id; // the registry slot
};
