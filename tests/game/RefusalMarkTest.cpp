// The sign on a refused spot, through the real touches: a dragged tower over a free spot that
// would close the last route shows the red ring and slash (with the white "free" bars still up),
// an occupied spot keeps only its red bars, an open spot shows nothing, and the sign goes with
// the finger; on the board and in the snapshot view, in both layouts.

#include <vector>

#include <gtest/gtest.h>

#include "engine/DrawNode.h"
#include "game/RefusalMark.h"
#include "game/Snapshot.h"

#include "GameScreen.h"

using gametest::GameScreen;
using gametest::Layout;
using gametest::screen;

namespace {

// The colour at a point of the game layer on the last drawn frame.
bool colourAt(TestHost& app, GameLayer* layer, eng::Vec2 designPoint, uint8_t out[3]) {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (!app.pixels(rgba, width, height)) {
        return false;
    }
    const eng::Vec2 world = layer->convertToWorldSpace(designPoint);
    const int x = static_cast<int>(world.x);
    const int y = height - 1 - static_cast<int>(world.y);
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return false;
    }
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    return true;
}

bool isSignRed(const uint8_t c[3]) {
    return c[0] > 200 && c[1] < 70 && c[2] < 70;
}

// A wall of Pellets across column 14, rows 2 to 21: rows 22-23 are line 0's last way through.
void buildWall(GameScreen& game) {
    for (int row = 2; row <= 20; row += 2) {
        ASSERT_TRUE(game.build(0, row, 14)) << row;
        game.frames(20);
    }
}

struct Spot {
    const char* name;
    int row;
    int col;
    bool signShown;
    bool whiteBars; // the cells themselves are free
};

const Spot SPOTS[] = {
    {"the last gap", 22, 14, true, true},
    {"the last gap, shifted one column", 22, 13, true, true},
    {"an open spot", 8, 6, false, true},
    {"on a tower of the wall", 10, 14, false, false},
};

class RefusalMarkAt : public testing::TestWithParam<Layout> {};

} // namespace

TEST_P(RefusalMarkAt, ASignShowsOnlyWhereAFreeSpotWouldCloseTheRoute) {
    VELTRANE_START_HOST(app, screen(GetParam().width, GetParam().height));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    RefusalMark* mark = GameLayerParts(layer).getRefusalMark();
    ASSERT_NE(mark, nullptr);
    buildWall(game);
    if (HasFatalFailure()) {
        return;
    }
    game.frames(20);

    // Picked on the board and dragged from the palette: the same spots, the same answers.
    for (bool fromPalette : {false, true}) {
        for (const Spot& spot : SPOTS) {
            SCOPED_TRACE(std::string(spot.name) + (fromPalette ? " (from the palette)" : " (on the board)"));
            const eng::Vec2 at = GameScreen::corner(spot.row, spot.col);
            if (fromPalette) {
                const eng::Rect& button = layer->getWeaponRect(0);
                game.down(button.origin + eng::Vec2(90, 90));
                game.move(eng::Vec2(1250, 600));
                game.move(at);
            } else if (spot.whiteBars) {
                game.down(at);
            } else {
                // A touch-down on a tower selects it; come onto it from a free spot instead.
                game.down(GameScreen::corner(8, 6));
                game.move(at);
            }
            ASSERT_TRUE(layer->getTouchState() == 1 || layer->getTouchState() == 2);
            game.frames(1);
            EXPECT_EQ(mark->isVisible(), spot.signShown);
            EXPECT_EQ(GameLayerParts(layer).getRowBar()->isVisible(), spot.whiteBars);
            EXPECT_EQ(GameLayerParts(layer).getRowBarInvalid()->isVisible(), !spot.whiteBars);
            uint8_t c[3] = {};
            // On the ring, straight up from the footprint's centre.
            const eng::Vec2 ring = at + eng::Vec2(0, RefusalMark::OUTER_RADIUS - RefusalMark::RING_WIDTH / 2);
            ASSERT_TRUE(colourAt(app, layer, ring, c));
            EXPECT_EQ(isSignRed(c), spot.signShown) << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
            // The snapshot view centres the finger in its viewport.
            Snapshot* snapshot = GameLayerParts(layer).getSnapshot();
            ASSERT_TRUE(snapshot->isVisible());
            const eng::Size view = snapshot->getContentSize();
            const float viewportHeight = GameConfig::getInstance()->getScreenType() == 0 ? 482 : 348;
            const eng::Vec2 middle = snapshot->getPosition() + eng::Vec2(view.width / 2, viewportHeight / 2);
            ASSERT_TRUE(colourAt(app, layer, middle + (ring - at), c));
            EXPECT_EQ(isSignRed(c), spot.signShown)
                << "snapshot " << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);

            // Off the board the sign goes; back on, it comes back.
            game.move(eng::Vec2(1290, 600));
            game.frames(1);
            EXPECT_FALSE(mark->isVisible());
            game.move(at);
            game.frames(1);
            EXPECT_EQ(mark->isVisible(), spot.signShown);
            // Released: nothing is built on a refused spot, and the sign is put away.
            const bool built = spot.whiteBars && !spot.signShown;
            game.up(at);
            game.frames(1);
            EXPECT_FALSE(mark->isVisible());
            EXPECT_EQ(game.towerAt(spot.row, spot.col) != nullptr, built || !spot.whiteBars);
            if (built) {
                // Sold again, so the next case finds the board as it was.
                game.frames(20);
                game.tap(at);
                game.tap(eng::Vec2(960, 1202));
                ASSERT_EQ(game.towerAt(spot.row, spot.col), nullptr);
            }
            game.frames(20);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, RefusalMarkAt, gametest::BOTH_LAYOUTS, gametest::layoutName);
