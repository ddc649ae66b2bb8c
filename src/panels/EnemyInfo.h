#pragma once
// The panel that describes the creep the player tapped: its kind, live health, the gold it pays
// and its speed class. It follows the creep by entity id every frame and, once the creep is gone,
// calls the game layer back every frame until the game layer replaces it. Ids are reused, so the
// panel also holds the creep's sprite to tell a newcomer under the same id from its own creep.
// It shares the tower panel's side area and layout grid; the node name is "EnemyInfo".

#include <functional>
#include <string>

#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace eng {
class DrawNode;
class Label;
class Sprite;
} // namespace eng

class Entity;
class EntityManager;

class EnemyInfo : public eng::Node {
  public:
    using ClosedCallback = std::function<void()>;

    // Panel for creep id of manager. None when there is no manager, no such entity, the entity
    // carries no WaveComponent or a font is missing. Autoreleased.
    static EnemyInfo* create(EntityManager* manager, int id, ClosedCallback onClosed);

    // Follow step: the health as it drops, or the closed callback once the creep is gone.
    void update(float dt) override;

    int getEntityId() const { return eid; }
    // The creep's display name ("Boss" for a wave of one to three creeps).
    std::string getTitleText() const;
    const eng::Label* getNameLabel() const { return lblName; }
    const eng::Label* getHealthLabel() const { return lblHealth; }
    const eng::Label* getGoldLabel() const { return lblGold; }
    const eng::Label* getSpeedLabel() const { return lblSpeed; }
    const eng::Sprite* getSpeedIcon() const { return speedIcon; }
    const eng::DrawNode* getBackground() const { return background; }

  private:
    EnemyInfo(EntityManager* manager, int id, ClosedCallback onClosed);
    ~EnemyInfo() override;
    bool initPanel();
    // The creep shown, or none once it is gone (an entity that took its id is not it).
    Entity* findCreep() const;

    EntityManager* manager = nullptr; // the board's registry; not owned
    int eid = -1;
    ClosedCallback closedCallback;
    // Held, so no later creep's sprite can share its address; none for a creep without one,
    // which is then known by its entity alone.
    eng::RefPtr<eng::Node> creepSprite;
    const Entity* creepEntity = nullptr; // compared only, never read

    eng::DrawNode* background = nullptr; // top band and body in the wave's colour
    eng::Sprite* healthIcon = nullptr;
    eng::Sprite* goldIcon = nullptr;
    eng::Sprite* speedIcon = nullptr;
    eng::Label* lblName = nullptr;
    eng::Label* lblHealth = nullptr;
    eng::Label* lblGold = nullptr;
    eng::Label* lblSpeed = nullptr;
};
