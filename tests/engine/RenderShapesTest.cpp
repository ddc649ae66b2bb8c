// Colour layers, drawing nodes and screenshots on a headless screen.

#include <cmath>
#include <filesystem>

#include <unistd.h>

#include "RenderTestSupport.h"

#include "engine/DrawNode.h"
#include "engine/Image.h"

using namespace eng;
using namespace rendertest;

namespace {
// Draws flat colours on a screen of 200 by 150 pixels and compares the result with values that can
// be worked out by hand. Each test adds its nodes to the scene and calls frame(), then reads
// single points with at() or the extent and count of matching pixels with find(). Positions have y
// pointing up, and a fill from 20 to 70 ends at pixel 69. Changing a node later, as clear() does,
// reaches the pixels only with another frame(). The screenshot test reads its pixels from a saved
// file instead, where rows run from the top.
class RenderShapes : public HeadlessScreen {};
} // namespace

TEST_P(RenderShapes, ColourLayerFillsTheScreen) {
    LayerColor* layer = LayerColor::create(Color4B(130, 0, 0, 255));
    ASSERT_NE(layer, nullptr);
    // Created without a size, the layer takes that of the screen.
    EXPECT_EQ(layer->getContentSize(), Size(200, 150));
    scene->addChild(layer);
    frame();
    // Counts the pixels that differ, so a single gap fails.
    EXPECT_EQ(find([](const Color4B& c) { return !near(c, Color4B(130, 0, 0, 255)); }).count, 0);
}

TEST_P(RenderShapes, TranslucentColourLayerBlendsOverWhatIsBelow) {
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 128)));
    frame();
    // Red at 128/255 over blue leaves 128 red and 255 - 128 = 127 blue. The two points are
    // opposite corners of the screen.
    EXPECT_TRUE(near(at(0, 0), Color4B(128, 0, 127, 255)));
    EXPECT_TRUE(near(at(199, 149), Color4B(128, 0, 127, 255)));
}

TEST_P(RenderShapes, DrawingNodeRectAndDiscLandInItsCoordinates) {
    DrawNode* shapes = DrawNode::create();
    shapes->setPosition(10, 5);
    // Corners given in either order.
    shapes->drawSolidRect(Vec2(60, 45), Vec2(10, 15), Color4F(0, 1, 0, 1));
    // The node's position moves the centre to (130, 75), the point sampled around below.
    shapes->drawDot(Vec2(120, 70), 20, Color4F(1, 0, 0, 1));
    shapes->drawDot(Vec2(150, 20), 0, Color4F(1, 1, 1, 1)); // nothing
    scene->addChild(shapes);
    frame();

    Box green = find([](const Color4B& c) { return c.g > 200 && c.r < 50; });
    // x 10 to 60 moved by 10 covers pixels 20 to 69; y 15 to 45 moved by 5 covers 20 to 49.
    EXPECT_EQ(green.minX, 20);
    EXPECT_EQ(green.maxX, 69);
    EXPECT_EQ(green.minY, 20);
    EXPECT_EQ(green.maxY, 49);
    EXPECT_EQ(green.count, 50 * 30);

    const Vec2 centre(130, 75);
    // Sixteen steps of 22.5 degrees go once round the disc. Radii 17 and 22 lie either side of its
    // 20, clear of the uneven rim.
    for (int step = 0; step < 16; ++step) {
        const float angle = step * 3.14159265f / 8;
        const Vec2 direction(std::cos(angle), std::sin(angle));
        EXPECT_TRUE(near(at(centre + direction * 17), RED)) << "inside at " << step;
        EXPECT_TRUE(near(at(centre + direction * 22), BLACK)) << "outside at " << step;
    }
    Box red = find([](const Color4B& c) { return c.r > 200 && c.g < 50; });
    EXPECT_NEAR(red.count, 3.14159 * 20 * 20, 3.14159 * 20 * 2 * 1.5); // within a pixel and a half of rim
    // The dot of radius 0 is the only shape with blue in it, so any blue pixel would be its.
    EXPECT_EQ(find([](const Color4B& c) { return c.b > 200; }).count, 0);
}

TEST_P(RenderShapes, DrawingNodeColoursAreFloatsAndClearEmptiesIt) {
    DrawNode* shapes = DrawNode::create();
    shapes->drawSolidRect(Vec2(0, 0), Vec2(100, 150), Color4F(1, 0.5f, 0, 1));
    shapes->drawSolidRect(Vec2(100, 0), Vec2(200, 150), Color4F(1, 1, 1, 0.5f));
    scene->addChild(shapes);
    frame();
    EXPECT_TRUE(near(at(50, 75), Color4B(255, 128, 0, 255)));
    EXPECT_TRUE(near(at(150, 75), Color4B(128, 128, 128, 255)));
    shapes->clear();
    EXPECT_TRUE(shapes->getShapes().empty());
    frame();
    EXPECT_EQ(find([](const Color4B& c) { return c.r || c.g || c.b; }).count, 0);
}

TEST_P(RenderShapes, DrawingNodePolygonFillsItsOutlineAndRefusesBadPointCounts) {
    DrawNode* shapes = DrawNode::create();
    // A slanted quad and a triangle; a two-point and a nine-point "polygon" draw nothing.
    const Vec2 quad[4] = {{20, 20}, {120, 40}, {100, 140}, {0, 120}};
    const Vec2 triangle[3] = {{140, 20}, {190, 20}, {165, 70}};
    // These points lie beyond the right edge of the screen, so the shape count below, not the
    // pixels, shows that they were refused. The array must hold at least MAX_POLY_POINTS + 1
    // points.
    const Vec2 many[9] = {{300, 0},  {310, 0},  {320, 5},  {330, 10}, {330, 20},
                          {320, 30}, {310, 30}, {300, 20}, {295, 10}};
    shapes->drawSolidPoly(quad, 4, Color4F(1, 0, 0, 1));
    shapes->drawSolidPoly(triangle, 3, Color4F(0, 0, 1, 1));
    shapes->drawSolidPoly(triangle, 2, Color4F(0, 1, 0, 1));
    shapes->drawSolidPoly(many, DrawNode::MAX_POLY_POINTS + 1, Color4F(0, 1, 0, 1));
    shapes->drawSolidPoly(nullptr, 3, Color4F(0, 1, 0, 1));
    EXPECT_EQ(shapes->getShapes().size(), 2u);
    // 4 + 3 points: refused calls must leave none behind.
    EXPECT_EQ(shapes->getPolyPoints().size(), 7u);
    scene->addChild(shapes);
    frame();
    EXPECT_TRUE(near(at(60, 80), Color4B(255, 0, 0, 255))) << "inside the quad";
    // At y 130 the right edge has slanted in to x 102, so this point is outside the quad yet
    // inside its bounding box.
    EXPECT_FALSE(near(at(115, 130), Color4B(255, 0, 0, 255))) << "outside its slanted edge";
    EXPECT_TRUE(near(at(165, 35), Color4B(0, 0, 255, 255))) << "inside the triangle";
    EXPECT_EQ(find([](const Color4B& c) { return c.g > 200; }).count, 0);
    shapes->clear();
    EXPECT_TRUE(shapes->getPolyPoints().empty());
    frame();
    EXPECT_EQ(find([](const Color4B& c) { return c.r || c.g || c.b; }).count, 0);
}

TEST_P(RenderShapes, ScreenshotWritesTheFrameAsPng) {
    DrawNode* shapes = DrawNode::create();
    shapes->drawSolidRect(Vec2(0, 0), Vec2(50, 40), Color4F(1, 0, 0, 1));
    scene->addChild(shapes);
    frame();
    // The process id keeps test processes running at the same time off each other's file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("veltrane_shot_" + std::to_string(::getpid()) + ".png"))
            .string();
    ASSERT_TRUE(backend->saveScreenshot(path));
    Image image;
    ASSERT_TRUE(image.initWithImageFile(path));
    // Removed before the next assertions, which could leave the test early; the pixels are already
    // in image.
    std::filesystem::remove(path);
    ASSERT_EQ(image.getWidth(), 200);
    ASSERT_EQ(image.getHeight(), 150);
    auto pixel = [&](int x, int rowFromTop) {
        // Four bytes per pixel, 200 pixels per row: (10, 149) starts at byte (149 * 200 + 10) * 4
        // = 119240.
        const uint8_t* p = &image.getRGBA()[(static_cast<size_t>(rowFromTop) * 200 + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    // Row 149 is the bottom one, where the rectangle covers x 0 to 49. Black at the top row shows
    // that the picture isn't upside down.
    EXPECT_TRUE(near(pixel(10, 149), RED, 0, true));
    EXPECT_TRUE(near(pixel(60, 149), BLACK, 0, true));
    EXPECT_TRUE(near(pixel(10, 0), BLACK, 0, true));
    // A file that can't be written must be reported as false.
    EXPECT_FALSE(backend->saveScreenshot("/nonexistent-folder/x/shot.png"));
}

RENDER_TESTS_ON_EACH_RENDERER(RenderShapes);
