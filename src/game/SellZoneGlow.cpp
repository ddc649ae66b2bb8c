/*
 * Draws a translucent fill and, 3 units inside its edges, an opaque frame, both once at creation;
 * after that setLit only toggles visibility.
 */
#include "game/SellZoneGlow.h"

#include "engine/Create.h"

#include "board/DrawBoder.h"

SellZoneGlow* SellZoneGlow::create(const eng::Rect& zone) {
    return eng::createInitialised(new SellZoneGlow(), &SellZoneGlow::initGlow, zone);
}

bool SellZoneGlow::initGlow(const eng::Rect& zone) {
    if (!eng::DrawNode::init()) {
        return false;
    }
    const eng::Vec2 from = zone.origin;
    const eng::Vec2 to = zone.origin + eng::Vec2(zone.size.width, zone.size.height);
    drawSolidRect(from, to, eng::Color4F(1, 0.55f, 0.15f, 0.28f));
    cdt::DrawBoder(this, from + eng::Vec2(3, 3), to - eng::Vec2(3, 3), 6, eng::Color4F(1, 0.6f, 0.2f, 1));
    // Starts unlit, so the glow waits for the first setLit(true).
    setVisible(false);
    return true;
}
