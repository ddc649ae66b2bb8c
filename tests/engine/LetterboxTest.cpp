// The letterbox: the picture scaled to fit the drawable and centred, and window positions mapped
// back through the same numbers, bars included, on ordinary and on high-DPI windows.

#include <gtest/gtest.h>

#include "engine/Letterbox.h"

using eng::Letterbox;
using eng::Vec2;

// The smaller of the two ratios sets the scale, and the scaled side is rounded down. For 1000 x
// 900 the ratios are 0.694 and 0.9375, so the height is 666.67, cut to 666, and the bar above is
// (900 - 666) / 2 = 117.
TEST(Letterbox, PictureFitsAndCentresInTheDrawable) {
    struct Case {
        const char* what;
        int outW, outH;
        int x, y, w, h;
    };
    const Case cases[] = {
        {"same size", 1440, 960, 0, 0, 1440, 960},
        {"bars above and below", 1000, 900, 0, 117, 1000, 666},
        {"bars left and right", 1600, 700, 275, 0, 1050, 700},
        {"twice the size", 2880, 1920, 0, 0, 2880, 1920},
        {"fullscreen on a 16:10 screen", 1920, 1200, 60, 0, 1800, 1200},
        {"a window shrunk to nothing still shows a pixel", 0, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // The window is given the drawable's size here, so only the fit is tested; the next test
        // lets the two differ.
        const Letterbox box(1440, 960, c.outW, c.outH, c.outW, c.outH);
        EXPECT_EQ(box.getX(), c.x) << c.what;
        EXPECT_EQ(box.getY(), c.y) << c.what;
        EXPECT_EQ(box.getWidth(), c.w) << c.what;
        EXPECT_EQ(box.getHeight(), c.h) << c.what;
    }
}

TEST(Letterbox, WindowPositionsMapBackThroughTheSameTransformAndBarsHitNothing) {
    struct Case {
        const char* what;
        int outW, outH, winW, winH; // drawable pixels, window coordinates
        Vec2 window;
        Vec2 frame;
        bool onPicture;
    };
    // A window position is first scaled to drawable pixels, then moved by the bar and divided by
    // the rounded picture's scale. Window y 100 gives (100 - 117) * 960 / 666 = -24.5045; the
    // unrounded scale would give -24.48 and miss the tolerance. At high DPI, y 116 becomes pixel
    // 232, one above the picture's top at 233, hence -0.7202. Positions in a bar are not clamped,
    // and the top and left edges count as picture.
    const Case cases[] = {
        {"centre of a same-size window", 1440, 960, 1440, 960, {720, 480}, {720, 480}, true},
        {"letterboxed: top edge of the picture", 1000, 900, 1000, 900, {500, 117}, {720, 0}, true},
        {"letterboxed: in the bar above", 1000, 900, 1000, 900, {500, 100}, {720, -24.5045f}, false},
        {"letterboxed: in the bar below", 1000, 900, 1000, 900, {500, 895}, {720, 1121.4414f}, false},
        {"pillarboxed: left edge of the picture", 1600, 700, 1600, 700, {275, 350}, {0, 480}, true},
        {"pillarboxed: in the right bar", 1600, 700, 1600, 700, {1590, 350}, {1803.4286f, 480}, false},
        // High-DPI: the drawable has twice the window's pixels; events come in window coordinates.
        {"high-DPI, same shape", 2880, 1920, 1440, 960, {720, 480}, {720, 480}, true},
        {"high-DPI, letterboxed, just above the picture",
         2000,
         1800,
         1000,
         900,
         {500, 116},
         {720, -0.7202f},
         false},
        {"high-DPI, letterboxed, on the picture", 2000, 1800, 1000, 900, {250, 450}, {360, 480.3601f}, true},
    };
    for (const Case& c : cases) {
        const Letterbox box(1440, 960, c.outW, c.outH, c.winW, c.winH);
        const Vec2 f = box.windowToFrame(c.window);
        EXPECT_NEAR(f.x, c.frame.x, 0.01f) << c.what;
        EXPECT_NEAR(f.y, c.frame.y, 0.01f) << c.what;
        EXPECT_EQ(box.showsPicture(c.window), c.onPicture) << c.what;
        // Scripted input (the browser test) goes the other way: the frame point back to the window.
        const Vec2 back = box.frameToWindow(c.frame);
        EXPECT_NEAR(back.x, c.window.x, 0.02f) << c.what;
        EXPECT_NEAR(back.y, c.window.y, 0.02f) << c.what;
    }
}

TEST(Letterbox, ScreenRectanglesLandWhereThePictureShowsThem) {
    // Bars above and below: 1000 x 666 picture 117 pixels down; content scale 1.
    const Letterbox box(1440, 960, 1000, 900, 1000, 900);
    // The mapped rectangle comes back through these four reference arguments, in drawable pixels.
    float x = 0, y = 0, w = 0, h = 0;
    box.screenRectToOutput(eng::Rect(0, 0, 1440, 960), 1, x, y, w, h);
    EXPECT_NEAR(x, 0, 0.01f);
    EXPECT_NEAR(y, 117, 0.01f);
    EXPECT_NEAR(w, 1000, 0.01f);
    EXPECT_NEAR(h, 666, 0.01f);
    // A rectangle reaching past the screen's bottom edge reaches into the bar below.
    box.screenRectToOutput(eng::Rect(-144, -96, 1728, 1152), 1, x, y, w, h);
    // Nothing is clipped: -144 * 1000 / 1440 = -100 and the width is 1200, so the result overhangs
    // the drawable by 100 on each side. Vertically 117 - 96 * 666 / 960 = 50.4.
    EXPECT_NEAR(x, -100, 0.01f);
    EXPECT_NEAR(y, 50.4f, 0.01f);
    EXPECT_NEAR(w, 1200, 0.01f);
    EXPECT_NEAR(h, 799.2f, 0.01f);
}

TEST(Letterbox, PictureForADrawableKeepsItsPixelsButNeverANarrowerShapeOrAnOversizedTexture) {
    struct Case {
        const char* what;
        int outW, outH;
        double narrowest;
        int maxSide;
        int w, h;
    };
    // About 1.3336, slightly wider than 4:3, which is why 1024 x 768 needs a case of its own: 1024
    // / NARROW is 767.85 and rounds to the 768 it already has.
    constexpr double NARROW = 1707.0 / 1280.0;
    // The shape is corrected before the size is capped. 3000 x 6000 first becomes 3000 x 2250 and
    // then shrinks to 2048 x 1536; capping first would end at 1024 x 768. A narrowest of 0 accepts
    // any shape, and a maxSide of 0 sets no limit.
    const Case cases[] = {
        {"a laptop at twice the pixels", 2560, 1600, NARROW, 8192, 2560, 1600},
        {"a phone held upright: its width, bars above and below", 1170, 2532, NARROW, 8192, 1170, 877},
        {"square-ish", 1000, 900, NARROW, 0, 1000, 750},
        {"4:3 is a pixel too tall for the narrow design and is meant as it is", 1024, 768, NARROW, 0, 1024,
         768},
        {"no aspect asked for: any shape", 390, 844, 0, 0, 390, 844},
        {"a 5K screen beyond the largest texture", 5120, 2880, NARROW, 4096, 4096, 2304},
        {"upright and beyond the largest texture", 3000, 6000, NARROW, 2048, 2048, 1536},
        {"nothing drawable still gives a pixel", 0, 0, NARROW, 4096, 1, 1},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        Letterbox::pictureFor(c.outW, c.outH, c.narrowest, c.maxSide, w, h);
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
    }
}

TEST(Letterbox, TheFirstWindowIsThePicturesSizeOrTheLargestOfItsShapeThatFits) {
    struct Case {
        const char* what;
        int width, height, maxWide, maxHigh;
        float wide, high;
    };
    // The size is only reduced, never enlarged, and fractions are dropped so the window cannot
    // exceed the space: 960 * 1000 / 1440 is 666.67 and gives 666. Zero or negative room still
    // yields a 1 x 1 window.
    const Case cases[] = {
        {"fits a large screen", 1440, 960, 1888, 1136, 1440, 960},
        {"fits exactly", 1440, 960, 1440, 960, 1440, 960},
        {"a 1366 x 768 screen: the height limits", 1440, 960, 1334, 704, 1056, 704},
        {"a tall narrow space: the width limits", 1440, 960, 1000, 2000, 1000, 666},
        {"both too small: the tighter one limits", 1440, 960, 1200, 700, 1050, 700},
        {"the narrow layout's shape", 1024, 768, 1334, 704, 938, 704},
        {"no room at all", 1440, 960, 0, -5, 1, 1},
    };
    for (const Case& c : cases) {
        const eng::Size size = eng::fitWindowSize(c.width, c.height, c.maxWide, c.maxHigh);
        // The sizes are floats but hold whole numbers, so they can be compared exactly.
        EXPECT_EQ(size.width, c.wide) << c.what;
        EXPECT_EQ(size.height, c.high) << c.what;
    }
}
