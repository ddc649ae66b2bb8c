/*
 * Draws a ring crossed by a slash once at set-up, and afterwards only moves, shows or hides it.
 * The same routine lays the sign down twice, first slightly fatter in a dark colour and then at
 * its true size in red, which leaves a dark rim. The sign stays hidden until showAt is called with
 * a refusal.
 */
#include "game/RefusalMark.h"

#include <cmath>

#include "engine/Create.h"

const eng::Color4F RefusalMark::SIGN_RED{0.95f, 0.12f, 0.08f, 1};

namespace {

const eng::Color4F SIGN_EDGE{0.08f, 0.02f, 0.02f, 0.85f};
constexpr int RING_SEGMENTS = 24;
constexpr float EDGE = 3; // the dark edge's width on each side of the red
constexpr float PI = 3.14159265f;

} // namespace

RefusalMark* RefusalMark::create() {
    return eng::createInitialised(new RefusalMark(), &RefusalMark::initMark);
}

bool RefusalMark::initMark() {
    if (!eng::DrawNode::init()) {
        return false;
    }
    // Drawn once: the sign never changes, only where it stands.
    drawSign(EDGE, SIGN_EDGE);
    drawSign(0, SIGN_RED);
    setVisible(false);
    return true;
}

void RefusalMark::drawSign(float grow, const eng::Color4F& color) {
    const float outer = OUTER_RADIUS + grow;
    // The band grows inward as well as outward: the red ring spans radii 30 to 40, the dark one 27
    // to 43.
    const float inner = OUTER_RADIUS - RING_WIDTH - grow;
    for (int i = 0; i < RING_SEGMENTS; ++i) {
        const float a0 = 2 * PI * static_cast<float>(i) / RING_SEGMENTS;
        const float a1 = 2 * PI * static_cast<float>(i + 1) / RING_SEGMENTS;
        const eng::Vec2 quad[4] = {{std::cos(a0) * inner, std::sin(a0) * inner},
                                   {std::cos(a0) * outer, std::sin(a0) * outer},
                                   {std::cos(a1) * outer, std::sin(a1) * outer},
                                   {std::cos(a1) * inner, std::sin(a1) * inner}};
        drawSolidPoly(quad, 4, color);
    }
    // The slash, top-left to bottom-right across the ring's inside.
    const float half = RING_WIDTH / 2 + grow;
    // The slash ends midway through the ring's band, at radius 35; grow widens it but does not
    // lengthen it, so its ends stay within the ring.
    const float reach = OUTER_RADIUS - RING_WIDTH / 2;
    const eng::Vec2 along(std::sqrt(0.5f), -std::sqrt(0.5f));
    const eng::Vec2 across(-along.y, along.x);
    const eng::Vec2 slash[4] = {along * -reach - across * half, along * reach - across * half,
                                along * reach + across * half, along * -reach + across * half};
    drawSolidPoly(slash, 4, color);
}

void RefusalMark::showAt(const eng::Vec2& centre, bool refused) {
    // Without a refusal centre is ignored and the old position is kept.
    if (refused) {
        setPosition(centre);
    }
    setVisible(refused);
}
