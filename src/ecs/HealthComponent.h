#pragma once
// A creep's health and its life bar. The bar belongs to the board and starts hidden; isChange
// tells the health system that the bar must be redrawn.

#include "ecs/Component.h"
#include "engine/DrawNode.h"

class HealthComponent : public Component {
  public:
    static constexpr int TYPE = COMPONENT_HEALTH;

    // Hides the life bar.
    HealthComponent(eng::DrawNode* draw, int health);

    eng::DrawNode* getDraw() const { return draw; }
    int getCurrent() const { return current; }
    // Marks the bar for redrawing only when the value actually changes.
    void setCurrent(int v);
    int getMax() const { return max; }
    bool getIsChange() const { return isChange; }
    void setIsChange(bool b) { isChange = b; }
    // Redraws the bar for the current health (red, green for the part left); keeps its place.
    void drawBar();
    void save(eng::ByteWriter& out) const override;
    void restore(eng::ByteReader& in) override;

  private:
    eng::DrawNode* draw; // the life bar; not owned
    int current;         // health left
    int max;             // health at creation
    bool isChange = false;
};
