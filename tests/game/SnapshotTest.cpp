// The snapshot view of the running application on both screen types: its frame, and the crop of
// the full-screen picture around the finger at screen scale.

#include <array>
#include <ostream>

#include <gtest/gtest.h>

#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"

#include "GameScreen.h"
#include "game/Snapshot.h"

using gametest::GameScreen;
using gametest::screen;

namespace {

struct CropCase {
    const char* name;
    int width, height; // the screen in points
    int screenType;
    float factor;
    eng::Size content;
    eng::Vec2 finger; // screen points
    eng::Rect crop;   // render-target pixels
};

void PrintTo(const CropCase& c, std::ostream* os) {
    *os << c.name;
}

class SnapshotCrop : public testing::TestWithParam<CropCase> {};

} // namespace

TEST_P(SnapshotCrop, CropsAViewportSizedAreaCentredOnTheFinger) {
    const CropCase& c = GetParam();
    VELTRANE_START_HOST(app, screen(c.width, c.height));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    ASSERT_EQ(GameConfig::getInstance()->getScreenType(), c.screenType);
    ASSERT_FLOAT_EQ(GameConfig::getInstance()->getFactor(), c.factor);
    // Hosted scaled by the factor, the design area centred on the screen.
    GameLayer* layer = game.layer();
    eng::Size design = GameConfig::getInstance()->getScreenSize();
    EXPECT_EQ(layer->getContentSize(), design);
    EXPECT_FLOAT_EQ(layer->getScale(), c.factor);
    EXPECT_NEAR(layer->getPositionX(), (c.width - design.width * c.factor) / 2, 1e-3);
    EXPECT_NEAR(layer->getPositionY(), (c.height - design.height * c.factor) / 2, 1e-3);
    Snapshot* snapshot = GameLayerParts(layer).getSnapshot();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->getContentSize(), c.content);
    EXPECT_EQ(snapshot->getPosition(), game.layer()->getInfoLayer()->getPosition());
    EXPECT_FALSE(snapshot->isVisible());
    ASSERT_NE(snapshot->getTitle(), nullptr);
    EXPECT_EQ(snapshot->getTitle()->getString(), "Snapshot");
    EXPECT_FLOAT_EQ(snapshot->getContent()->getScale(), 1 / c.factor);

    eng::RenderTexture* target = snapshot->getRenderTexture();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target, game.layer()->getRenderTexture());
    EXPECT_EQ(target->getContentSize(), eng::Size(c.width, c.height));
    EXPECT_TRUE(target->getSprite()->isFlippedY());

    snapshot->update(c.finger);
    const eng::Rect& crop = snapshot->getCropRect();
    EXPECT_NEAR(crop.origin.x, c.crop.origin.x, 1e-3);
    EXPECT_NEAR(crop.origin.y, c.crop.origin.y, 1e-3);
    EXPECT_NEAR(crop.size.width, c.crop.size.width, 1e-3);
    EXPECT_NEAR(crop.size.height, c.crop.size.height, 1e-3);
    EXPECT_NEAR(target->getSprite()->getTextureRect().origin.x, c.crop.origin.x, 1e-3);
    EXPECT_NEAR(target->getSprite()->getTextureRect().size.height, c.crop.size.height, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenTypes, SnapshotCrop,
    testing::Values(
        CropCase{"WideFactor1", 1920, 1280, 0, 1.0f, {568, 570}, {700, 600}, {416, 359, 568, 482}},
        CropCase{
            "NarrowFactor075", 1280, 960, 1, 0.75f, {374, 394}, {300, 300}, {159.75f, 169.5f, 280.5f, 261}},
        // Near the corner the rectangle reaches past the picture.
        CropCase{"WideAtTheEdge", 1920, 1280, 0, 1.0f, {568, 570}, {10, 1270}, {-274, 1029, 568, 482}}),
    [](const testing::TestParamInfo<CropCase>& info) { return info.param.name; });

TEST(Snapshot, ShowsTheDraggedTowerUnderTheFinger) {
    VELTRANE_START_HOST(app, screen(1920, 1280));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    ASSERT_TRUE(game.build(0, 12, 20));
    game.frames(20);
    // Drag a Frost next to the Pellet: the view shows the ghost at its centre.
    const eng::Rect& frost = layer->getWeaponRect(4);
    game.down(frost.origin + eng::Vec2(90, 90));
    eng::Vec2 finger = GameScreen::corner(12, 17);
    game.move(finger);
    game.frames(2);
    ASSERT_TRUE(GameLayerParts(layer).getSnapshot()->isVisible());
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(app.pixels(rgba, width, height));
    // The middle of the viewport on screen (factor 1: design units are pixels, y down in rgba).
    eng::Vec2 snapshotOrigin = GameLayerParts(layer).getSnapshot()->getPosition();
    int cx = static_cast<int>(snapshotOrigin.x + 284);
    int cy = height - static_cast<int>(snapshotOrigin.y + 241);
    // The ghost's picture: what the board shows under the finger must show here too.
    int fx = static_cast<int>(finger.x);
    int fy = height - static_cast<int>(finger.y);
    auto at = [&](int x, int y) {
        size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return std::array<int, 3>{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    int matching = 0;
    for (int dy = -10; dy <= 10; dy += 5) {
        for (int dx = -10; dx <= 10; dx += 5) {
            std::array<int, 3> board = at(fx + dx, fy + dy);
            std::array<int, 3> view = at(cx + dx, cy + dy);
            matching +=
                std::abs(board[0] - view[0]) + std::abs(board[1] - view[1]) + std::abs(board[2] - view[2]) <
                60;
        }
    }
    EXPECT_GE(matching, 15) << "of 25 sample points, the view should repeat the ghost";
    // The title bar above the viewport, left of its caption, is the view's own black.
    int barX = static_cast<int>(snapshotOrigin.x + 10);
    int barY = height - static_cast<int>(snapshotOrigin.y + 550);
    EXPECT_EQ(at(barX, barY), (std::array<int, 3>{0, 0, 0}));
    game.up(finger);
}
