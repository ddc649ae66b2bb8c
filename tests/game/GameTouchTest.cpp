// One finger on the game screen, through the real application: placing towers by tap and by
// drag with the snapped ghost, bars, marker and snapshot; refusals; double-tap upgrades; selling
// by dropping into or tapping the sell zone; a second finger.

#include <gtest/gtest.h>

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/RenderTexture.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"

#include "GameScreen.h"
#include "game/Snapshot.h"
#include "panels/TowerInfo.h"

using gametest::GameScreen;
using gametest::screen;

namespace {

// In the sell zone; the second point is clear of the sell button, which would claim a tap itself.
const eng::Vec2 kSellZone{1000, 1200};
const eng::Vec2 kSellZoneBesideButton{1250, 1150};

float rangeRadius(const GameLayer* layer) {
    const auto& shapes = GameLayerParts(layer).getRangeNode()->getShapes();
    return shapes.empty() ? 0 : shapes.front().radius;
}

// A child that tells when its parent has gone: nobody else holds it.
class DeathWatch : public eng::Node {
  public:
    static DeathWatch* create(bool* gone) {
        return eng::createInitialised(new DeathWatch(gone), &DeathWatch::init);
    }
    ~DeathWatch() override { *gone = true; }

  private:
    explicit DeathWatch(bool* gone) : gone(gone) {}
    bool* gone;
};

struct SnapCase {
    eng::Vec2 point; // layer units, inside the board rectangle
    int row, col;
};

} // namespace

TEST(GameTouch, TouchOnAFreeSpotShowsTheSnappedGhostAndPlacesOnRelease) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    // Nearest grid corner, then clamped so that the footprint stays inside rows 2-23, cols 2-27.
    const SnapCase cases[] = {
        {{600, 600}, 12, 12},   {{337, 337}, 6, 6},  {{788, 338}, 7, 17}, {{95, 95}, 2, 2},
        {{1255, 1075}, 22, 26}, {{1255, 95}, 2, 26}, {{95, 1075}, 22, 2}, {{700, 1000}, 21, 15},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        game.down(c.point);
        ASSERT_EQ(layer->getTouchState(), 1);
        EXPECT_EQ(GameLayerParts(layer).getSelectRow(), c.row);
        EXPECT_EQ(GameLayerParts(layer).getSelectCol(), c.col);
        eng::Vec2 centre(c.col * 45.0f + 45, c.row * 45.0f + 45);
        EXPECT_TRUE(GameLayerParts(layer).getDragWeapon()->isVisible());
        EXPECT_FLOAT_EQ(GameLayerParts(layer).getDragWeapon()->getScale(), 0.5f);
        EXPECT_EQ(GameLayerParts(layer).getDragWeapon()->getPosition(), centre);
        EXPECT_EQ(GameLayerParts(layer).getDragWeaponIcon()->getSpriteFrameName(), "weapon1_big.png");
        EXPECT_TRUE(GameLayerParts(layer).getRangeNode()->isVisible());
        EXPECT_EQ(GameLayerParts(layer).getRangeNode()->getPosition(), centre);
        EXPECT_FLOAT_EQ(rangeRadius(layer), 180);
        EXPECT_TRUE(GameLayerParts(layer).getRowBar()->isVisible());
        EXPECT_TRUE(GameLayerParts(layer).getColBar()->isVisible());
        EXPECT_FALSE(GameLayerParts(layer).getRowBarInvalid()->isVisible());
        EXPECT_FLOAT_EQ(GameLayerParts(layer).getRowBar()->getPositionY(), c.row * 45.0f);
        EXPECT_FLOAT_EQ(GameLayerParts(layer).getColBar()->getPositionX(), c.col * 45.0f);
        EXPECT_TRUE(GameLayerParts(layer).getSnapshot()->isVisible());
        EXPECT_FALSE(layer->getInfoLayer()->isVisible());
        game.up(c.point);
        EXPECT_FALSE(GameLayerParts(layer).getDragWeapon()->isVisible());
        EXPECT_FALSE(GameLayerParts(layer).getRowBar()->isVisible());
        EXPECT_FALSE(GameLayerParts(layer).getRangeNode()->isVisible());
        EXPECT_FALSE(GameLayerParts(layer).getSnapshot()->isVisible());
        EXPECT_TRUE(layer->getInfoLayer()->isVisible());
        EXPECT_NE(game.towerAt(c.row, c.col), nullptr);
        game.frames(20); // no double tap on the next case
    }
    EXPECT_EQ(layer->getGold(), 80 - 5 * 8);
    std::vector<std::string> built(8, "sound/sound_7.mp3");
    EXPECT_EQ(game.sounds(), built);

    // A free cell whose nearest footprint overlaps the tower at (12, 12): red bars, and the
    // release is refused and keeps the gold.
    game.down(eng::Vec2(560, 650));
    ASSERT_EQ(layer->getTouchState(), 1);
    EXPECT_EQ(GameLayerParts(layer).getSelectRow(), 13);
    EXPECT_EQ(GameLayerParts(layer).getSelectCol(), 11);
    EXPECT_TRUE(GameLayerParts(layer).getRowBarInvalid()->isVisible());
    EXPECT_TRUE(GameLayerParts(layer).getColBarInvalid()->isVisible());
    EXPECT_FALSE(GameLayerParts(layer).getRowBar()->isVisible());
    EXPECT_FALSE(GameLayerParts(layer).getColBar()->isVisible());
    game.up(eng::Vec2(560, 650));
    EXPECT_EQ(layer->getGold(), 40);
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound/sound_4.mp3"});
}

TEST(GameTouch, DragFromThePaletteSnapsOnTheBoardAndShowsTheGhostOffIt) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    const eng::Rect& squirt = layer->getWeaponRect(1);
    eng::Vec2 start = squirt.origin + eng::Vec2(90, 90);
    game.down(start);
    EXPECT_EQ(layer->getTouchState(), 2);
    EXPECT_EQ(layer->getWeaponSelected(), 1);
    EXPECT_EQ(GameLayerParts(layer).getWeaponFrame()->getPosition(), layer->getWeaponIcon(1)->getPosition());
    EXPECT_FALSE(GameLayerParts(layer).getRangeNode()->isVisible());
    game.sounds();

    game.move(eng::Vec2(1300, 700)); // still off the board
    EXPECT_TRUE(GameLayerParts(layer).getDragWeapon()->isVisible());
    EXPECT_FLOAT_EQ(GameLayerParts(layer).getDragWeapon()->getScale(), 1.0f);
    EXPECT_EQ(GameLayerParts(layer).getDragWeapon()->getPosition(), eng::Vec2(1300, 700));
    EXPECT_EQ(GameLayerParts(layer).getDragWeaponIcon()->getSpriteFrameName(), "weapon2_big.png");

    game.move(eng::Vec2(500, 400));
    EXPECT_EQ(GameLayerParts(layer).getSelectRow(), 8);
    EXPECT_EQ(GameLayerParts(layer).getSelectCol(), 10);
    EXPECT_FLOAT_EQ(GameLayerParts(layer).getDragWeapon()->getScale(), 0.5f);
    EXPECT_EQ(GameLayerParts(layer).getDragWeapon()->getPosition(), eng::Vec2(495, 405));
    EXPECT_TRUE(GameLayerParts(layer).getRangeNode()->isVisible());
    EXPECT_FLOAT_EQ(rangeRadius(layer), 210);
    EXPECT_TRUE(GameLayerParts(layer).getRowBar()->isVisible());
    EXPECT_FALSE(GameLayerParts(layer).getMenu()->isEnabled())
        << "the buttons do not react under a dragged tower";
    EXPECT_FALSE(GameLayerParts(layer).getSnapshot()->isVisible())
        << "the snapshot is drawn on the next frame";
    game.frames(1);
    EXPECT_TRUE(GameLayerParts(layer).getSnapshot()->isVisible());
    EXPECT_FALSE(layer->getInfoLayer()->isVisible());

    // Past the board's edge the footprint stays clamped to the interior.
    game.move(eng::Vec2(1250, 1070));
    EXPECT_EQ(GameLayerParts(layer).getSelectRow(), 22);
    EXPECT_EQ(GameLayerParts(layer).getSelectCol(), 26);

    // Off the board: full-size ghost under the finger, no bars, marker or snapshot.
    game.move(eng::Vec2(1290, 600));
    EXPECT_FLOAT_EQ(GameLayerParts(layer).getDragWeapon()->getScale(), 1.0f);
    EXPECT_EQ(GameLayerParts(layer).getDragWeapon()->getPosition(), eng::Vec2(1290, 600));
    EXPECT_FALSE(GameLayerParts(layer).getRowBar()->isVisible());
    EXPECT_FALSE(GameLayerParts(layer).getColBar()->isVisible());
    EXPECT_FALSE(GameLayerParts(layer).getRangeNode()->isVisible());
    EXPECT_FALSE(GameLayerParts(layer).getSnapshot()->isVisible());
    EXPECT_TRUE(layer->getInfoLayer()->isVisible());
    game.frames(1);
    EXPECT_FALSE(GameLayerParts(layer).getSnapshot()->isVisible());
    // Back onto the spot it left from: the ghost snaps there again with its bars and marker.
    game.move(eng::Vec2(1250, 1070));
    EXPECT_FLOAT_EQ(GameLayerParts(layer).getDragWeapon()->getScale(), 0.5f);
    EXPECT_EQ(GameLayerParts(layer).getDragWeapon()->getPosition(), GameScreen::corner(22, 26));
    EXPECT_TRUE(GameLayerParts(layer).getRowBar()->isVisible());
    EXPECT_TRUE(GameLayerParts(layer).getRangeNode()->isVisible());
    EXPECT_EQ(GameLayerParts(layer).getRangeNode()->getPosition(), GameScreen::corner(22, 26));
    game.move(eng::Vec2(1290, 600));
    game.frames(1);
    // Released off the board: nothing is built and nothing plays.
    game.up(eng::Vec2(1290, 600));
    EXPECT_EQ(game.towerCount(), 0u);
    EXPECT_EQ(layer->getGold(), 80);
    EXPECT_TRUE(game.sounds().empty());
    EXPECT_TRUE(GameLayerParts(layer).getMenu()->isEnabled());

    // Dragged back onto the board and released there: built at the last snapped spot.
    game.down(start);
    game.move(eng::Vec2(500, 400));
    game.frames(1);
    game.move(eng::Vec2(510, 410));
    game.up(eng::Vec2(530, 430));
    EXPECT_NE(game.towerAt(8, 10), nullptr);
    EXPECT_EQ(layer->getGold(), 65);
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound/sound_7.mp3"});
    EXPECT_TRUE(GameLayerParts(layer).getMenu()->isEnabled());
}

TEST(GameTouch, ReleaseThatBlocksTheRoutePlaysTheRefusalAndKeepsTheGold) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    // A wall of Pellets across column 14, rows 2 to 21: the gap at rows 22-23 is the last route.
    for (int row = 2; row <= 20; row += 2) {
        ASSERT_TRUE(game.build(0, row, 14)) << row;
        game.frames(20);
    }
    ASSERT_EQ(layer->getGold(), 30);
    game.sounds();
    game.tap(GameScreen::corner(22, 14));
    EXPECT_EQ(game.towerAt(22, 14), nullptr);
    EXPECT_EQ(layer->getGold(), 30);
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound/sound_4.mp3"});
    MapCell** map = game.board()->getMap(0);
    for (int r : {22, 23}) {
        for (int c : {14, 15}) {
            EXPECT_GE(map[r][c].value, 0) << r << ", " << c << " is free again";
        }
    }
    // With sound effects off, neither a refusal nor a build plays anything.
    GameConfig::getInstance()->setSound(false);
    game.frames(20);
    game.tap(GameScreen::corner(22, 14));
    game.frames(20);
    ASSERT_TRUE(game.build(0, 16, 6));
    EXPECT_TRUE(game.sounds().empty());
}

TEST(GameTouch, DoubleTapOnATowerUpgradesItAndNowhereElse) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    ASSERT_TRUE(game.build(0, 10, 10));
    game.frames(20);
    Entity* tower = game.towerAt(10, 10);
    eng::Vec2 onTower = GameScreen::corner(10, 10) + eng::Vec2(10, -10);

    // Two taps 0.6 s apart: two selections, no upgrade.
    game.tap(onTower);
    EXPECT_EQ(layer->getTouchState(), 3);
    EXPECT_EQ(layer->getEntitySelected(), tower->getID());
    game.frames(18);
    game.tap(onTower);
    EXPECT_EQ(tower->getComponent<TowerComponent>()->getLevel(), 0);

    // Within 0.5 s and 45 units: the upgrade, applied at once while paused.
    game.frames(20);
    game.tap(onTower);
    game.frames(5);
    game.tap(onTower + eng::Vec2(20, 20));
    EXPECT_EQ(tower->getComponent<TowerComponent>()->getLevel(), 1);
    EXPECT_EQ(layer->getGold(), 70);
    EXPECT_EQ(layer->getSellHintText(), "                      for $7");

    // A double tap on an empty spot places, it does not upgrade anything.
    game.frames(20);
    game.tap(GameScreen::corner(16, 16));
    game.frames(5);
    game.tap(GameScreen::corner(16, 16));
    EXPECT_EQ(tower->getComponent<TowerComponent>()->getLevel(), 1);
    ASSERT_NE(game.towerAt(16, 16), nullptr);
    EXPECT_EQ(game.towerAt(16, 16)->getComponent<TowerComponent>()->getLevel(), 0);

    // While the game runs a double tap starts the timed upgrade.
    game.play();
    game.frames(20);
    game.tap(onTower);
    game.frames(2);
    game.tap(onTower);
    EXPECT_TRUE(tower->getComponent<UpgradeComponent>()->getIsUpgrade());
    EXPECT_EQ(layer->getGold(), 55);
}

TEST(GameTouch, ASecondTapUpgradesOnlyWhenItLandsCloserThan45Units) {
    VELTRANE_START_HOST(app, screen(480, 320)); // a quarter of the design: touches map back exactly
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    ASSERT_TRUE(game.build(0, 10, 10));
    Entity* tower = game.towerAt(10, 10);
    ASSERT_NE(tower, nullptr);
    // Near the footprint's lower left corner, so that every second tap still lands on the tower.
    const eng::Vec2 first = GameScreen::corner(10, 10) + eng::Vec2(-40, -40);
    struct Case {
        eng::Vec2 offset;
        bool upgrades;
    };
    const Case cases[] = {
        {{44.5f, 0}, true}, {{45, 0}, false}, {{0, 45}, false}, {{36, 27}, false}, // 45 exactly
        {{27, 35}, true},                                                          // 44.2
    };
    int level = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        game.frames(20); // the previous tap no longer counts
        game.tap(first);
        game.frames(2);
        game.tap(first + c.offset);
        level += c.upgrades ? 1 : 0;
        EXPECT_EQ(tower->getComponent<TowerComponent>()->getLevel(), level);
    }
}

TEST(GameTouch, SellingATowerOfCost100Pays75AndShowsSoldFor3Seconds) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    layer->onAddGold(20); // kills worth 20
    ASSERT_EQ(layer->getGold(), 100);
    // A Frost tower taken to level 2 has cost 50 + 25 + 25 = 100.
    ASSERT_TRUE(game.build(4, 10, 12));
    eng::Vec2 onTower = GameScreen::corner(10, 12);
    for (int i = 0; i < 2; ++i) {
        game.frames(20);
        game.tap(onTower);
        game.frames(3);
        game.tap(onTower);
    }
    Entity* tower = game.towerAt(10, 12);
    ASSERT_EQ(tower->getComponent<TowerComponent>()->getLevel(), 2);
    ASSERT_EQ(layer->getGold(), 0);
    EXPECT_EQ(layer->getSellHintText(), "                      for $75");
    EXPECT_TRUE(GameLayerParts(layer).getBtnSell()->isVisible());
    game.sounds();

    // Dragged into the sell zone: the ghost follows, the tower stays until the release.
    game.frames(20);
    game.down(onTower);
    game.move(kSellZone);
    EXPECT_TRUE(GameLayerParts(layer).getDragWeapon()->isVisible());
    EXPECT_EQ(GameLayerParts(layer).getDragWeaponIcon()->getSpriteFrameName(), "weapon5_big.png");
    EXPECT_FLOAT_EQ(GameLayerParts(layer).getDragWeapon()->getScale(), 1.0f);
    EXPECT_NE(game.towerAt(10, 12), nullptr);
    game.up(kSellZone);
    EXPECT_EQ(game.towerAt(10, 12), nullptr);
    EXPECT_EQ(layer->getGold(), 75);
    EXPECT_EQ(layer->getScore(), 20) << "a sale scores nothing";
    EXPECT_EQ(layer->getSellHintText(), "");
    EXPECT_TRUE(GameLayerParts(layer).getLblSold()->isVisible());
    EXPECT_FALSE(GameLayerParts(layer).getBtnSell()->isVisible());
    EXPECT_EQ(layer->getEntitySelected(), -1);
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound/sound_14.mp3"});
    for (int r : {10, 11}) {
        for (int c : {12, 13}) {
            EXPECT_GE(game.board()->getMap(0)[r][c].value, 0);
        }
    }
    game.frames(89);
    EXPECT_TRUE(GameLayerParts(layer).getLblSold()->isVisible());
    game.frames(2);
    EXPECT_FALSE(GameLayerParts(layer).getLblSold()->isVisible());
    EXPECT_EQ(layer->getSellHintText(), "Drag Weapon Here To Sell");
}

TEST(GameTouch, TappingTheSellZoneSellsTheSelectedTowerAndSellingReroutesCreeps) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    // A wall of Pellets across column 14, rows 2 to 21: the route goes round it through rows 22-23.
    for (int row = 2; row <= 20; row += 2) {
        ASSERT_TRUE(game.build(0, row, 14));
        game.frames(20);
    }
    game.play();
    game.frames(45); // a creep on its way, still out of the towers' reach
    ASSERT_FALSE(game.creeps().empty());
    game.tap(GameScreen::corner(20, 14));
    ASSERT_EQ(layer->getTouchState(), 3);
    game.frames(20);
    game.sounds();
    game.tap(kSellZoneBesideButton);
    EXPECT_EQ(game.towerAt(20, 14), nullptr);
    EXPECT_EQ(layer->getGold(), 80 - 50 + 3);
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound/sound_14.mp3"});
    // The creeps' route now crosses the freed cells: every walkable cell on the left of the
    // wall leads through rows 20-23.
    MapCell** map = game.board()->getMap(0);
    bool routeThroughFreedCells = false;
    for (int r : {20, 21}) {
        for (int c : {14, 15}) {
            routeThroughFreedCells |= map[r][c].value == 1;
        }
    }
    EXPECT_TRUE(routeThroughFreedCells);
}

TEST(GameTouch, ASecondFingerIsNotClaimed) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    game.down(GameScreen::corner(8, 8));
    ASSERT_EQ(layer->getTouchState(), 1);
    auto& dispatcher = eng::Director::getInstance()->getEventDispatcher();
    const eng::Rect& frost = layer->getWeaponRect(4);
    eng::Vec2 second = app.host().designToScreen(frost.origin + eng::Vec2(90, 90));
    dispatcher.dispatchTouchBegan(1, second);
    dispatcher.dispatchTouchEnded(1, second);
    EXPECT_EQ(layer->getWeaponSelected(), 0);
    EXPECT_EQ(layer->getTouchState(), 1);
    game.up(GameScreen::corner(8, 8));
    EXPECT_NE(game.towerAt(8, 8), nullptr);
    EXPECT_FALSE(GameLayerParts(layer).isTouching());
}

TEST(GameTouch, TouchingACreepShowsItsPanelUntilItIsGone) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    // A tower far from the creeps' row, selected: its range ring shows until the creep is touched.
    ASSERT_TRUE(game.build(0, 20, 20));
    game.play();
    game.frames(120);
    game.tap(GameScreen::corner(20, 20));
    ASSERT_EQ(layer->getTouchState(), 3);
    ASSERT_TRUE(GameLayerParts(layer).getRangeNode()->isVisible());
    game.frames(20); // the tower tap no longer counts as the first of a double tap
    std::vector<Entity*> creeps = game.creeps();
    ASSERT_FALSE(creeps.empty());
    Entity* creep = creeps.front();
    eng::Vec2 onCreep =
        creep->getComponent<RenderComponent>()->getSprite()->getPosition() + GameLayer::padding;
    ASSERT_TRUE(GameLayer::rcBoard.containsPoint(onCreep));
    game.tap(onCreep);
    EXPECT_EQ(layer->getTouchState(), 4);
    EXPECT_FALSE(GameLayerParts(layer).getRangeNode()->isVisible());
    ASSERT_EQ(layer->getInfoLayer()->getChildrenCount(), 1u);
    EXPECT_EQ(layer->getInfoLayer()->getChildren().front()->getName(), "EnemyInfo");
    EXPECT_EQ(layer->getEntitySelected(), -1) << "the release forgets the creep; its panel stays";
    game.killCreepsExcept({});
    game.frames(2);
    ASSERT_EQ(layer->getInfoLayer()->getChildrenCount(), 1u);
    EXPECT_EQ(layer->getInfoLayer()->getChildren().front()->getName(), "TowerInfo");
}

// The creep's panel asks to be closed from its own update, and the game layer replaces it there:
// the old panel must outlive that call and the rest of the frame's updates, then go.
TEST(GameTouch, APanelReplacedFromItsOwnUpdateLivesToTheEndOfTheFrameAndThenGoes) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    game.play();
    game.frames(120);
    std::vector<Entity*> creeps = game.creeps();
    ASSERT_FALSE(creeps.empty());
    game.tap(creeps.front()->getComponent<RenderComponent>()->getSprite()->getPosition() +
             GameLayer::padding);
    eng::Node* infoLayer = layer->getInfoLayer();
    ASSERT_EQ(infoLayer->getChildrenCount(), 1u);
    eng::Node* panel = infoLayer->getChildren().front();
    ASSERT_EQ(panel->getName(), "EnemyInfo");
    bool gone = false;
    panel->addChild(DeathWatch::create(&gone));
    game.frames(1); // from here on the panel alone holds the watch
    ASSERT_FALSE(gone);

    game.killCreepsExcept({});
    // The updates of a frame by hand, so that the frame's end (the pool's drain) waits.
    eng::Scheduler& scheduler = eng::Director::getInstance()->getScheduler();
    for (int i = 0;
         i < 10 && !gone && infoLayer->getChildrenCount() == 1 && infoLayer->getChildren().front() == panel;
         ++i) {
        scheduler.update(gametest::FRAME);
    }
    ASSERT_FALSE(gone) << "freed inside the frame that replaced it";
    ASSERT_EQ(infoLayer->getChildrenCount(), 1u);
    EXPECT_EQ(infoLayer->getChildren().front()->getName(), "TowerInfo");
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_TRUE(eng::AutoreleasePool::getInstance().contains(panel));
    game.frames(1);
    EXPECT_TRUE(gone) << "still alive after the frame ended";
}

TEST(GameTouch, AfterTheBackgroundTheFirstSnapshotOnlyRebuildsTheRenderTarget) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    eng::RenderTexture* before = layer->getRenderTexture();
    ASSERT_NE(before, nullptr);
    app.host().enterBackground();
    app.host().enterForeground();
    EXPECT_TRUE(GameLayerParts(layer).getIsResumed());
    EXPECT_TRUE(game.dialogs().empty()) << "a paused game opens no menu";
    game.down(GameScreen::corner(8, 8));
    EXPECT_NE(layer->getRenderTexture(), before);
    EXPECT_EQ(GameLayerParts(layer).getSnapshot()->getRenderTexture(), layer->getRenderTexture());
    EXPECT_FALSE(GameLayerParts(layer).getSnapshot()->isVisible());
    EXPECT_FALSE(GameLayerParts(layer).getIsResumed());
    game.move(GameScreen::corner(9, 9));
    game.frames(1);
    EXPECT_TRUE(GameLayerParts(layer).getSnapshot()->isVisible());
    game.up(GameScreen::corner(9, 9));
}
