#pragma once
// The sign on a spot where a dragged tower would close a route: a red ring with a slash over the
// 2 x 2 footprint, on a dark edge so it reads over walls, routes and the white bars. The occupied
// cells keep their red bars; this mark is for the spot that is free but would leave some creep
// or entry without a way out. A drawing node of the game layer, in layer coordinates; the layer
// draws it into the snapshot view as well.

#include "engine/DrawNode.h"

class RefusalMark : public eng::DrawNode {
  public:
    static RefusalMark* create();

    // Shown at centre (the footprint's centre, layer coordinates) when refused, hidden otherwise.
    void showAt(const eng::Vec2& centre, bool refused);
    void hide() { setVisible(false); }

    static constexpr float OUTER_RADIUS = 40;
    static constexpr float RING_WIDTH = 10;
    static const eng::Color4F SIGN_RED;

  private:
    RefusalMark() = default;
    bool initMark();
    void drawSign(float grow, const eng::Color4F& color);
};
