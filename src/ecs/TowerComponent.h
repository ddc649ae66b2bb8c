#pragma once
// Which tower this is, its upgrade level and the anchor cell of its 2 x 2 footprint.

#include "ecs/Component.h"

class TowerComponent : public Component {
  public:
    static constexpr int TYPE = COMPONENT_TOWER;

    // weapon: 0 Pellet, 1 Squirt, 2 Dart, 3 Swarm, 4 Frost, 5 Bash; starts at level 0.
    TowerComponent(int weapon, int row, int col) : Component(TYPE), weapon(weapon), row(row), col(col) {}

    int getWeapon() const { return weapon; }
    int getLevel() const { return level; }
    void upgrade() { ++level; }
    // True from the catalogue's last level on.
    bool isMaxLevel() const;
    int getRow() const { return row; }
    int getCol() const { return col; }
    void save(eng::ByteWriter& out) const override;
    void restore(eng::ByteReader& in) override;

  private:
    int weapon;
    int level = 0; // 0 to 5
    int row;       // anchor row of the footprint
    int col;       // anchor column
};
