#pragma once
// The layout geometry of one screen: which of the two design sizes the game lays itself out in,
// and the factor that scales that design to the visible drawing surface. Pure, so it can be
// worked out for any size without a window.

#include "engine/Types.h"

struct ScreenGeometry {
    int screenType = 0;               // 0 for aspect 1.5 or wider, 1 for narrower screens
    eng::Size screenSize{1920, 1280}; // the design size of that screen type
    float factor = 1;                 // design units to screen points

    // Geometry for a visible surface of visible.width x visible.height points. A zero size gives a
    // zero or non-finite factor rather than a crash; the engine never reports one.
    static ScreenGeometry fromVisibleSize(eng::Size visible);
    // Width / height of the narrower design: a surface narrower than this cuts the layout off at
    // the sides, so a host letterboxes such a window instead.
    static constexpr double NARROWEST_ASPECT = 1707.0 / 1280.0;
};
