#pragma once
// The sell zone lit while a placed tower is dragged over it: a warm glow and frame over the
// zone at the top of the screen, so the player knows letting go there sells. A drawing node of
// the game layer, drawn once; only its visibility changes.

#include "engine/DrawNode.h"

class SellZoneGlow : public eng::DrawNode {
  public:
    // zone: the drop zone in layer coordinates. None when set-up fails.
    static SellZoneGlow* create(const eng::Rect& zone);
    void setLit(bool lit) { setVisible(lit); }
    bool isLit() const { return isVisible(); }

  private:
    SellZoneGlow() = default;
    bool initGlow(const eng::Rect& zone);
};
