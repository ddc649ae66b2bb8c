#pragma once
// The entity's main sprite: a creep's body or a tower's base plate. The sprite belongs to the
// board's scene graph; EntityManager::removeFromParent detaches it.

#include "ecs/Component.h"
#include "engine/Sprite.h"

class RenderComponent : public Component {
  public:
    static constexpr int TYPE = COMPONENT_RENDER;

    explicit RenderComponent(eng::Sprite* sprite) : Component(TYPE), sprite(sprite) {}

    eng::Sprite* getSprite() const { return sprite; }
    void save(eng::ByteWriter& out) const override;
    void restore(eng::ByteReader& in) override;

  private:
    eng::Sprite* sprite; // not owned
};
