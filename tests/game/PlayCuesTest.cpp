// The cues of play, through the real application and its touches: a lost life flashes the lives
// figure and pulses the exit gates (and nothing else does), the creep whose panel is open wears a
// ring that follows it, and the sell zone lights while a placed tower is dragged over it. Each
// goes away by itself and leaves a paused screen at rest.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/CreepMarker.h"
#include "game/LifeLossCue.h"
#include "game/SellZoneGlow.h"

#include "GameScreen.h"

using gametest::GameScreen;
using gametest::Layout;
using gametest::screen;

namespace {

class PlayCues : public testing::TestWithParam<Layout> {};

bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// The layer-space box around a drawing node's shapes.
eng::Rect shapesBox(const eng::DrawNode* node) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const eng::DrawNode::Shape& shape : node->getShapes()) {
        if (shape.kind != eng::DrawNode::Shape::RECT) {
            continue;
        }
        for (const eng::Vec2& p : {shape.a, shape.b}) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    return eng::Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

TEST_P(PlayCues, ALostLifeFlashesTheLivesAndTheExitsAndNothingElseDoes) {
    VELTRANE_START_HOST(app, screen(GetParam().width, GetParam().height));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    LifeLossCue* cue = GameLayerParts(layer).getLifeLossCue();
    ASSERT_NE(cue, nullptr);
    EXPECT_FALSE(cue->isPlaying()) << "a new game";
    ASSERT_TRUE(game.build(0, 12, 10));
    game.frames(20);
    game.tap(GameScreen::corner(12, 10));
    game.tap(eng::Vec2(960, 1202)); // sold
    EXPECT_FALSE(cue->isPlaying()) << "building and selling";
    game.play();
    // Kills pay but cost no life; the first creeps are let through.
    bool killed = false;
    int frames = 0;
    while (layer->getLives() == 20 && frames < 1200) {
        game.frames(1);
        ++frames;
        if (!killed && game.creeps().size() >= 2) {
            game.killCreepsExcept({game.creeps().back()->getID()});
            killed = true;
        }
        if (layer->getLives() == 20) {
            ASSERT_FALSE(cue->isPlaying()) << "frame " << frames << ", lives still 20";
        }
    }
    ASSERT_TRUE(killed);
    ASSERT_EQ(layer->getLives(), 19);
    EXPECT_TRUE(cue->isPlaying());
    // Over the lives figure, and over the way out of line 0 (the right wall's opening).
    ASSERT_NE(GameLayerParts(layer).getLblLives(), nullptr);
    EXPECT_TRUE(
        overlaps(shapesBox(cue->getFigureFlash()), GameLayerParts(layer).getLblLives()->getBoundingBox()));
    const eng::Rect exit0(45 + 1215, 45 + 405, 45, 270);
    EXPECT_TRUE(overlaps(shapesBox(cue->getGates()), exit0));
    const eng::Rect exit1(45 + 450, 45, 360, 45);
    EXPECT_FALSE(overlaps(shapesBox(cue->getGates()), exit1)) << "Easy has no second line";

    // It pulses and then is over; paused, nothing more is drawn.
    layer->pauseGame();
    const int cueFrames = static_cast<int>(LifeLossCue::DURATION * 30) + 2;
    EXPECT_GE(game.drawnOver(cueFrames), static_cast<uint64_t>(cueFrames / 2)) << "the pulse is drawn";
    EXPECT_FALSE(cue->isPlaying());
    EXPECT_EQ(game.drawnOver(60), 0u) << "a finished cue draws nothing more";
}

TEST_P(PlayCues, TheInspectedCreepIsRingedWhileItsPanelShows) {
    VELTRANE_START_HOST(app, screen(GetParam().width, GetParam().height));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    CreepMarker* marker = GameLayerParts(layer).getCreepMarker();
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(game.build(0, 4, 4));
    game.play();
    game.frames(200);
    ASSERT_GE(game.creeps().size(), 2u);
    layer->pauseGame();
    game.frames(20);

    auto creepSpot = [&](Entity* creep) {
        return creep->getComponent<RenderComponent>()->getSprite()->getPosition() + GameLayer::padding;
    };
    struct Case {
        const char* what;
        int touched; // 0 a creep, 1 the tower, 2 a palette button, 3 the second creep
        bool ringed;
    };
    const Case cases[] = {
        {"a creep touched", 0, true},
        {"the tower touched", 1, false},
        {"another creep touched", 3, true},
        {"a palette button touched", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Entity*> creeps = game.creeps();
        Entity* target = c.touched == 3 ? creeps[1] : creeps[0];
        eng::Vec2 at = creepSpot(target);
        if (c.touched == 1) {
            at = GameScreen::corner(4, 4);
        } else if (c.touched == 2) {
            const eng::Rect& button = layer->getWeaponRect(1);
            at = button.origin + eng::Vec2(90, 90);
        }
        game.tap(at);
        game.frames(20); // past the double tap
        EXPECT_EQ(marker->isVisible(), c.ringed);
        if (c.ringed) {
            ASSERT_EQ(layer->getTouchState(), 4);
            EXPECT_EQ(marker->getMarked(), target->getID());
            EXPECT_EQ(marker->getPosition(),
                      target->getComponent<RenderComponent>()->getSprite()->getPosition());
            EXPECT_EQ(game.drawnOver(30), 0u) << "a ring on a paused creep stays still";
        }
    }

    // Ringed while it walks, gone with it.
    Entity* walker = game.creeps()[0];
    const int id = walker->getID();
    game.tap(creepSpot(walker));
    game.play();
    game.frames(10);
    ASSERT_EQ(marker->getMarked(), id);
    EXPECT_EQ(marker->getPosition(), walker->getComponent<RenderComponent>()->getSprite()->getPosition());
    std::set<int> keep;
    for (Entity* creep : game.creeps()) {
        if (creep->getID() != id) {
            keep.insert(creep->getID());
        }
    }
    game.killCreepsExcept(keep);
    game.frames(2);
    EXPECT_FALSE(marker->isVisible());
    EXPECT_EQ(marker->getMarked(), -1);
}

TEST_P(PlayCues, TheSellZoneLightsOnlyUnderAPlacedTowerDraggedOverIt) {
    VELTRANE_START_HOST(app, screen(GetParam().width, GetParam().height));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    GameLayer* layer = game.layer();
    SellZoneGlow* glow = GameLayerParts(layer).getSellZoneGlow();
    ASSERT_NE(glow, nullptr);
    ASSERT_TRUE(game.build(0, 12, 10));
    game.frames(20);
    const eng::Vec2 inZone(1000, 1200);
    const eng::Vec2 tower = GameScreen::corner(12, 10);
    const eng::Rect& button = layer->getWeaponRect(0);
    const eng::Vec2 palette = button.origin + eng::Vec2(90, 90);
    struct Case {
        const char* what;
        eng::Vec2 from;
        eng::Vec2 over;
        bool lit;
    };
    const Case cases[] = {
        {"a palette tower over the zone", palette, inZone, false},
        {"a placed tower over the board", tower, GameScreen::corner(14, 20), false},
        {"a placed tower just outside the zone", tower, eng::Vec2(805, 1200), false},
        {"a placed tower over the zone", tower, inZone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.down(c.from);
        game.move(c.over);
        game.frames(1);
        EXPECT_EQ(glow->isLit(), c.lit);
        // Back out and let go where nothing happens, so the tower stays for the next case.
        game.move(eng::Vec2(1290, 600));
        game.frames(1);
        EXPECT_FALSE(glow->isLit());
        game.up(eng::Vec2(1290, 600));
        game.frames(20);
    }
    // Let go over the zone: sold, and the light is out.
    game.down(tower);
    game.move(inZone);
    game.frames(1);
    ASSERT_TRUE(glow->isLit());
    game.up(inZone);
    game.frames(1);
    EXPECT_EQ(game.towerAt(12, 10), nullptr);
    EXPECT_FALSE(glow->isLit());
    EXPECT_EQ(game.drawnOver(30), 0u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PlayCues, gametest::BOTH_LAYOUTS, gametest::layoutName);
