// The start of each level announced over the board, through the real application: the first
// Play of a game, the countdown running out and Next Level each show "Level N" for a moment over
// the board (not over the panels), other touches and frames do not, the banner never takes a
// touch, a level queued while paused waits for play to go on, and a paused screen rests.

#include <string>

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/StringUtils.h"
#include "game/LevelBanner.h"

#include "GameScreen.h"

using gametest::GameScreen;
using gametest::Layout;
using gametest::screen;

namespace {

class LevelBannerAt : public testing::TestWithParam<Layout> {};

// Lets a shown banner run its course.
void letItFade(GameScreen& game) {
    game.frames(static_cast<int>((LevelBanner::HOLD + LevelBanner::FADE) * 30) + 2);
}

} // namespace

TEST_P(LevelBannerAt, EachLevelsStartIsAnnouncedOverTheBoardAndNothingElseIs) {
    VELTRANE_START_HOST(app, screen(GetParam().width, GetParam().height));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    GameLayer* layer = game.layer();
    LevelBanner* banner = GameLayerParts(layer).getLevelBanner();
    ASSERT_NE(banner, nullptr);
    game.frames(5);
    EXPECT_FALSE(banner->isShowing()) << "no game yet";

    game.chooseMode(1);
    EXPECT_EQ(game.drawnOver(30), 0u) << "a new game waiting for Play rests";
    EXPECT_FALSE(banner->isShowing()) << "level 1 starts with Play";
    game.play();
    game.frames(1);
    ASSERT_TRUE(banner->isShowing()) << "Play lets level 1 go";
    EXPECT_EQ(banner->getLabel()->getString(), "Level 1");
    // Over the board, whole, and nowhere near the panels.
    const eng::Rect box = banner->getLabel()->getBoundingBox();
    const eng::Vec2 low = banner->convertToWorldSpace(box.origin);
    const eng::Vec2 high =
        banner->convertToWorldSpace(box.origin + eng::Vec2(box.size.width, box.size.height));
    const eng::Vec2 lowInLayer = layer->convertToNodeSpace(low);
    const eng::Vec2 highInLayer = layer->convertToNodeSpace(high);
    EXPECT_TRUE(GameLayer::rcBoard.containsPoint(lowInLayer) &&
                GameLayer::rcBoard.containsPoint(highInLayer));

    // The banner draws only: a touch under it reaches the board.
    const eng::Vec2 under = lowInLayer + (highInLayer - lowInLayer) * 0.5f;
    game.down(under);
    EXPECT_EQ(layer->getTouchState(), 1) << "placing under the banner";
    game.move(eng::Vec2(1290, 600));
    game.up(eng::Vec2(1290, 600));
    layer->pauseGame();
    letItFade(game);
    EXPECT_FALSE(banner->isShowing());
    EXPECT_EQ(game.drawnOver(30), 0u) << "a faded banner leaves the paused screen at rest";

    struct Step {
        const char* what;
        int action; // 0 build and sell a tower, 1 run until the countdown queues a level, 2 Next Level
                    // while paused, then Play
        bool announced;
    };
    const Step steps[] = {
        {"building and selling", 0, false},
        {"the countdown running out", 1, true},
        {"Next Level pressed", 2, true},
        {"building and selling again", 0, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = game.board()->getLevel();
        if (step.action == 0) {
            ASSERT_TRUE(game.build(0, 6, 6));
            game.frames(20);
            game.tap(GameScreen::corner(6, 6));
            game.tap(eng::Vec2(960, 1202));
            game.frames(1);
        } else if (step.action == 1) {
            game.play();
            int frames = 0;
            while (game.board()->getLevel() == before && frames < 1500) {
                game.frames(1);
                ++frames;
                if (game.board()->getLevel() == before) {
                    ASSERT_FALSE(banner->isShowing()) << "frame " << frames << " of the level";
                }
            }
            game.frames(1);
        } else {
            game.nextLevel();
            game.frames(5);
            ASSERT_EQ(game.board()->getLevel(), before + 1);
            EXPECT_FALSE(banner->isShowing()) << "queued while paused: not started yet";
            game.play();
            game.frames(1);
        }
        EXPECT_EQ(banner->isShowing(), step.announced);
        if (step.announced) {
            ASSERT_EQ(game.board()->getLevel(), before + 1);
            EXPECT_EQ(banner->getLabel()->getString(), eng::format("Level %d", before + 1));
            // Paused while it shows: it goes at once, and the paused screen rests.
            layer->pauseGame();
            game.frames(1);
            EXPECT_FALSE(banner->isShowing()) << "put away by the pause";
            EXPECT_EQ(game.drawnOver(30), 0u) << "no fade drawn while paused";
        }
        letItFade(game);
    }
}

TEST(LevelBanner, ANewGameLeftAtItsFirstLevelAnnouncesTheNextGamesFirstLevelToo) {
    VELTRANE_START_HOST(app, screen(1920, 1280));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    GameLayer* layer = game.layer();
    LevelBanner* banner = GameLayerParts(layer).getLevelBanner();
    ASSERT_NE(banner, nullptr);
    game.chooseMode(1);
    game.play();
    game.frames(1);
    ASSERT_TRUE(banner->isShowing());
    letItFade(game);
    ASSERT_EQ(game.board()->getLevel(), 1);
    // Pause, New Game, Medium: level 1 again, announced when it is let go.
    game.tapNode(GameLayerParts(layer).getBtnPause());
    game.frames(1);
    game.tap(eng::Vec2(90 + 800, 90 + 765));
    game.frames(1);
    game.chooseMode(2);
    ASSERT_EQ(layer->getMode(), 2);
    EXPECT_FALSE(banner->isShowing());
    game.play();
    game.frames(1);
    EXPECT_TRUE(banner->isShowing());
    EXPECT_EQ(banner->getLabel()->getString(), "Level 1");
}

INSTANTIATE_TEST_SUITE_P(Layouts, LevelBannerAt, gametest::BOTH_LAYOUTS, gametest::layoutName);
