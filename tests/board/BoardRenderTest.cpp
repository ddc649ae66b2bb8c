// What the board draws, read back from real pixels of a headless frame: the walls of each mode,
// the clipping of creeps walking in, the snapshot part and the frame helper.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/AllocationCount.h"
#include "BoardFixture.h"
#include "board/DrawBoder.h"
#include "ecs/BashComponent.h"
#include "ecs/GunComponent.h"
#include "ecs/SwarmComponent.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "support/ColourText.h"

using namespace boardtest;

namespace {

constexpr int WIDTH = 1500;
constexpr int HEIGHT = 1250;
// The board's origin on the screen; far enough right that the cell left of the wall is visible.
const eng::Vec2 ORIGIN(145, 45);
constexpr int TOLERANCE = 3;

// Half-transparent pale yellow over the black clear colour.
const eng::Color4B WALL_ON_BLACK(128, 128, 102, 255);
const eng::Color4B BLACK(0, 0, 0, 255);

bool near(const eng::Color4B& a, const eng::Color4B& b) {
    return std::abs(a.r - b.r) <= TOLERANCE && std::abs(a.g - b.g) <= TOLERANCE &&
           std::abs(a.b - b.b) <= TOLERANCE;
}

bool white(const eng::Color4B& c) {
    return c.r > 240 && c.g > 240 && c.b > 240;
}

using testsupport::describe;

} // namespace

class BoardPixels : public BoardTest {
  protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        std::string error;
        backend = eng::Backend::createHeadless(WIDTH, HEIGHT, error);
        ASSERT_TRUE(backend) << error;
        scene = eng::Scene::create();
        ASSERT_NE(scene, nullptr);
        eng::Director::getInstance()->runWithScene(scene);
        BoardTest::SetUp();
        scene->addChild(board);
        board->setPosition(ORIGIN);
        // Walls and sprites only: no creep is released unless a test unpauses.
        config->setPause(true);
    }

    void TearDown() override {
        BoardTest::TearDown();
        eng::Director::getInstance()->reset();
        backend.reset();
    }

    void frame(float dt = 1.0f / 30) {
        eng::Director::getInstance()->drawFrame(dt);
        int w = 0, h = 0;
        ASSERT_TRUE(backend->readPixels(pixels, w, h));
        ASSERT_EQ(w, WIDTH);
        ASSERT_EQ(h, HEIGHT);
    }

    // The pixel covering the screen point, origin bottom-left.
    eng::Color4B at(float x, float y) const {
        const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
        if (px < 0 || py < 0 || px >= WIDTH || py >= HEIGHT) {
            ADD_FAILURE() << "pixel " << px << ", " << py << " is off the screen";
            return {};
        }
        const uint8_t* p = &pixels[(static_cast<size_t>(HEIGHT - 1 - py) * WIDTH + px) * 4];
        return eng::Color4B(p[0], p[1], p[2], p[3]);
    }
    eng::Color4B atBoard(eng::Vec2 p) const { return at(p.x + ORIGIN.x, p.y + ORIGIN.y); }

    // The board in a new game of mode, paused, read back; mode 0 keeps the board of before any game.
    void showMode(int mode) {
        if (mode > 0) {
            ASSERT_TRUE(board->initGame(mode));
            config->setPause(true);
        }
        frame();
    }

    // Draws the board's snapshot part for a touch at the board point p, then shows that picture
    // instead of the board, the right way up, where the screen had it, and reads the frame back.
    // The caller puts the board back with hideSnapshot.
    eng::RenderTexture* showSnapshot(eng::Vec2 p) {
        eng::RenderTexture* target = eng::RenderTexture::create(WIDTH, HEIGHT);
        if (target == nullptr) {
            ADD_FAILURE() << "no render target";
            return nullptr;
        }
        eng::Touch touch;
        touch.setTouchInfo(0, p + ORIGIN);
        target->beginWithClear(0, 0, 0, 0);
        board->renderToTexture(&touch);
        target->end();
        board->setVisible(false);
        target->getSprite()->setFlippedY(true);
        target->setPosition(WIDTH / 2.0f, HEIGHT / 2.0f);
        scene->addChild(target);
        frame();
        return target;
    }
    void hideSnapshot(eng::RenderTexture* target) {
        if (target != nullptr) {
            target->removeFromParent();
        }
        board->setVisible(true);
    }

    struct Box {
        int count = 0, minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    };
    // Matching pixels inside the screen rectangle [x0, x1) x [y0, y1).
    Box find(const std::function<bool(const eng::Color4B&)>& match, int x0 = 0, int y0 = 0, int x1 = WIDTH,
             int y1 = HEIGHT) const {
        Box box;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (match(at(static_cast<float>(x), static_cast<float>(y)))) {
                    ++box.count;
                    box.minX = std::min(box.minX, x);
                    box.maxX = std::max(box.maxX, x);
                    box.minY = std::min(box.minY, y);
                    box.maxY = std::max(box.maxY, y);
                }
            }
        }
        return box;
    }

    std::unique_ptr<eng::Backend> backend;
    eng::Scene* scene = nullptr;
    std::vector<uint8_t> pixels;
};

TEST_F(BoardPixels, WallRingOfEachModeWithItsOpenings) {
    struct Probe {
        const char* name;
        eng::Vec2 point; // board coordinates
        bool wall[4];    // in modes 0, 1, 2, 3
    };
    const Probe probes[] = {
        {"left wall below the opening", {22, 200}, {true, true, true, true}},
        {"left wall, last row below the opening", {22, 404.5f}, {true, true, true, true}},
        {"left opening, first row", {22, 405.5f}, {true, false, false, false}},
        {"left opening", {22, 540}, {true, false, false, false}},
        {"left opening, last row", {22, 674.5f}, {true, false, false, false}},
        {"left wall above the opening", {22, 675.5f}, {true, true, true, true}},
        {"right opening", {1237, 540}, {true, false, false, false}},
        {"right wall above the opening", {1237, 900}, {true, true, true, true}},
        {"bottom wall left of the opening", {449.5f, 22}, {true, true, true, true}},
        {"bottom opening", {450.5f, 22}, {true, true, false, false}},
        {"bottom opening, last column", {809.5f, 22}, {true, true, false, false}},
        {"bottom wall right of the opening", {810.5f, 22}, {true, true, true, true}},
        {"top opening", {630, 1057}, {true, true, false, false}},
        {"top wall right of the opening", {1000, 1057}, {true, true, true, true}},
        {"top-left corner", {10, 1070}, {true, true, true, true}},
        {"interior", {300, 300}, {false, false, false, false}},
        {"just inside the top wall", {300, 1034.5f}, {false, false, false, false}},
        {"just outside the ring", {1260.5f, 300}, {false, false, false, false}},
    };
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        showMode(mode);
        for (const Probe& probe : probes) {
            const eng::Color4B pixel = atBoard(probe.point);
            const eng::Color4B expected = probe.wall[mode] ? WALL_ON_BLACK : BLACK;
            EXPECT_TRUE(near(pixel, expected))
                << probe.name << ": " << describe(pixel) << " instead of " << describe(expected);
        }
    }
}

TEST_F(BoardPixels, CreepsWalkingInAreHiddenUntilTheyCrossTheClipEdge) {
    struct Case {
        int mode;
        int line;
    };
    for (Case c : {Case{1, 0}, Case{2, 1}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(board->initGame(c.mode));
        config->setPause(false);
        eng::Sprite* sprite = nullptr;
        for (int i = 0; i < 60 && sprite == nullptr; ++i) {
            frame();
            for (Entity* e : registry().getAllEntity()) {
                auto* move = e ? e->getComponent<MoveComponent>() : nullptr;
                if (move && move->getType() == c.line) {
                    sprite = e->getComponent<RenderComponent>()->getSprite();
                }
            }
        }
        ASSERT_NE(sprite, nullptr) << "no creep was released";
        const float half = FRAME_SIZE / 2.0f;
        const float clipEdge = c.line == 0 ? -45 : 1125;
        // Distance of a board coordinate beyond the clip edge, into the visible side.
        auto inside = [&](float v) { return c.line == 0 ? v - clipEdge : clipEdge - v; };
        bool seenHidden = false, seenPart = false, seenWhole = false;
        for (int i = 0; i < 40; ++i) {
            // Only the creep under test: later releases and the other line would enter the picture.
            for (Entity* e : registry().getAllEntity()) {
                if (e && e->getComponent<RenderComponent>()->getSprite() != sprite) {
                    registry().removeEntity(e);
                }
            }
            frame(); // the creep moves, then the frame is drawn
            const eng::Vec2 pos = sprite->getPosition();
            const float leading = inside(c.line == 0 ? pos.x + half : pos.y - half);
            const float trailing = inside(c.line == 0 ? pos.x - half : pos.y + half);
            if (leading > 80) {
                break; // past the wall; the search box below ends there
            }
            // Between the clip edge and the inner side of the wall: only the creep is white there.
            const int cx = static_cast<int>(pos.x + ORIGIN.x), cy = static_cast<int>(pos.y + ORIGIN.y);
            const Box box = c.line == 0
                                ? find(white, 0, cy - 20, static_cast<int>(ORIGIN.x) + 45, cy + 20)
                                : find(white, cx - 20, static_cast<int>(ORIGIN.y) + 1035, cx + 20, HEIGHT);
            if (box.count > 0) {
                if (c.line == 0) {
                    EXPECT_GE(box.minX, ORIGIN.x - 45) << "drawn left of the clip edge";
                } else {
                    EXPECT_LT(box.maxY, ORIGIN.y + 1125) << "drawn above the clip edge";
                }
            }
            if (leading <= 0) {
                EXPECT_EQ(box.count, 0) << "visible at " << pos.x << ", " << pos.y;
                seenHidden = true;
            } else if (trailing >= 1 && leading <= 80 - FRAME_SIZE) {
                EXPECT_GE(box.count, (FRAME_SIZE - 1) * (FRAME_SIZE - 1))
                    << "cut at " << pos.x << ", " << pos.y;
                seenWhole = true;
            } else if (leading >= 1 && trailing <= -1) {
                EXPECT_GT(box.count, 0) << "hidden at " << pos.x << ", " << pos.y;
                EXPECT_LT(box.count, FRAME_SIZE * FRAME_SIZE);
                seenPart = true;
            }
        }
        EXPECT_TRUE(seenHidden);
        EXPECT_TRUE(seenPart);
        EXPECT_TRUE(seenWhole);
    }
}

TEST_F(BoardPixels, ClippingEndsWithTheBoardSoLaterDrawingIsWhole) {
    // A node drawn after the board, left of the clip edge, must not be clipped.
    eng::DrawNode* after = eng::DrawNode::create();
    after->drawSolidRect({10, 500}, {60, 550}, eng::Color4F(1, 1, 1, 1));
    scene->addChild(after);
    frame();
    EXPECT_TRUE(white(at(35, 525)));
}

TEST_F(BoardPixels, ClipRectangleFollowsTheBoardsWorldTransform) {
    // As in the game: the board inside a layer that is scaled and moved. The clip's world corners
    // are (100, 50) + scale * ((45, 45) + (-45, 0)) and + scale * ((45, 45) + (1260, 1125)), each
    // rounded to a pixel edge of the screen (whose rows count from the top: y 72.5 ends at 72).
    struct Case {
        float scale;
        int minX, minY, maxX, maxY; // the last pixels inside
    } cases[] = {
        {1, 100, 95, 1404, 1219},
        {0.5f, 100, 72, 752, 634},
    };
    eng::Node* layer = eng::Node::create();
    layer->setPosition(100, 50);
    scene->addChild(layer);
    board->removeFromParent();
    layer->addChild(board);
    board->setPosition(45, 45);
    // Everything the board's subtree draws, far past the clip rectangle on every side.
    eng::DrawNode* flood = eng::DrawNode::create();
    flood->drawSolidRect({-300, -300}, {1600, 1500}, eng::Color4F(1, 1, 1, 1));
    board->addChild(flood);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        layer->setScale(c.scale);
        frame();
        const Box box = find(white);
        EXPECT_EQ(box.minX, c.minX);
        EXPECT_EQ(box.minY, c.minY);
        EXPECT_EQ(box.maxX, c.maxX);
        EXPECT_EQ(box.maxY, c.maxY);
        EXPECT_EQ(box.count, (c.maxX - c.minX + 1) * (c.maxY - c.minY + 1));
    }
}

TEST_F(BoardPixels, SnapshotDrawsTheWallsAndOnlyTheTowersWithin440Units) {
    ASSERT_TRUE(board->initGame(1));
    config->setPause(true);
    Entity* tower = build(0, 10, 10); // standing at (450, 450)
    ASSERT_NE(tower, nullptr);
    frame(); // the transforms the snapshot reuses

    struct Case {
        float distance;
        bool drawn;
    };
    for (Case c : {Case{439, true}, Case{441, false}}) {
        SCOPED_TRACE(c.distance);
        eng::RenderTexture* target = showSnapshot(eng::Vec2(450 + c.distance, 450));
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(white(atBoard({450, 450})), c.drawn) << describe(atBoard({450, 450}));
        // The walls are drawn in either case, twice over: one half-transparent pass on the empty
        // target would show them at about half the screen's brightness (r near 64).
        const eng::Color4B wall = atBoard({22, 200});
        EXPECT_GT(wall.r, 100) << describe(wall);
        EXPECT_TRUE(near(atBoard({300, 300}), BLACK));
        hideSnapshot(target);
        frame();
    }
}

TEST_F(BoardPixels, SnapshotDrawsEachTowerWithTheFirstTopSpriteItHasOfGunBashAndSwarm) {
    ASSERT_TRUE(board->initGame(1));
    const eng::Color3B BASE(255, 0, 0), GUN(0, 255, 0), BASH(255, 255, 0), SWARM(0, 255, 255),
        SHOT(0, 0, 255), NONE(0, 0, 0);
    auto sprite = [this](eng::Vec2 at, eng::Color3B colour) {
        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("weapon1.png");
        s->setColor(colour);
        s->setPosition(at);
        board->addChild(s);
        return s;
    };
    struct Case {
        const char* name;
        bool tower, gun, bash, swarm;
        eng::Color3B seen; // at the entity's centre in the picture
    };
    const Case cases[] = {
        {"gun, bash and swarm", true, true, true, true, GUN},
        {"bash and swarm", true, false, true, true, BASH},
        {"swarm", true, false, false, true, SWARM},
        {"plate only", true, false, false, false, BASE},
        {"no tower component", false, true, false, false, NONE},
    };
    std::vector<eng::Vec2> centres;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Every sprite of one entity on the same spot, as the factories place them.
        const eng::Vec2 at(200.0f + 60.0f * static_cast<float>(i), 300);
        centres.push_back(at);
        std::vector<Component*> parts{new RenderComponent(sprite(at, BASE))};
        if (c.tower) {
            parts.push_back(new TowerComponent(0, 6, 4 + static_cast<int>(i)));
        }
        if (c.gun) {
            parts.push_back(
                new GunComponent(sprite(at, GUN), sprite(at, SHOT), 0.45f, 3, BULLET_ROTATE_NONE));
        }
        if (c.bash) {
            parts.push_back(new BashComponent(sprite(at, BASH), sprite(at, SHOT), 0.2f, 2.0f));
        }
        if (c.swarm) {
            parts.push_back(
                new SwarmComponent(sprite(at, SWARM), {sprite(at, SHOT), sprite(at, SHOT)}, 0.5f, 2));
        }
        registry().createEntity()->init(parts);
    }
    Entity* creep = addGroundCreep(0, {10, 12}); // a real creep beside them is no tower either
    ASSERT_NE(creep, nullptr);
    const eng::Vec2 creepAt = creep->getComponent<RenderComponent>()->getSprite()->getPosition();
    frame(); // the transforms the snapshot reuses

    ASSERT_NE(showSnapshot({350, 350}), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const eng::Color4B want(cases[i].seen.r, cases[i].seen.g, cases[i].seen.b, 255);
        EXPECT_TRUE(near(atBoard(centres[i]), want))
            << cases[i].name << ": " << describe(atBoard(centres[i]));
    }
    EXPECT_TRUE(near(atBoard(creepAt), BLACK)) << describe(atBoard(creepAt));
}

TEST_F(BoardPixels, SnapshotPartAllocatesNothingFromFrameToFrame) {
    // The game layer redraws the snapshot on every frame of a drag. Drawn here into the screen's
    // queue, which keeps its buffers from frame to frame, so what is counted is the board's own.
    ASSERT_TRUE(board->initGame(2));
    ASSERT_NE(build(0, 10, 10), nullptr); // a gun turret
    ASSERT_NE(build(5, 14, 10), nullptr); // a bash top
    ASSERT_NE(build(3, 6, 14), nullptr);  // a swarm top
    ASSERT_NE(addGroundCreep(0, {12, 14}), nullptr);
    eng::Touch touch;
    touch.setTouchInfo(0, eng::Vec2(500, 500) + ORIGIN);
    for (int pass = 0; pass < 2; ++pass) {
        frame();
        AllocationCount count;
        board->renderToTexture(&touch);
        if (pass == 1) { // the first pass may size the queue's buffers
            EXPECT_EQ(count.count(), 0u);
        }
    }
}

TEST_F(BoardPixels, DrawBoderFrameIsCentredOnItsLineWithTheGivenWidth) {
    board->setVisible(false);
    eng::DrawNode* frameNode = cdt::DrawBoder({-45, -45}, {45, 45}, 4, eng::Color4F(0, 1, 0, 1));
    ASSERT_NE(frameNode, nullptr);
    frameNode->setPosition(200, 200);
    scene->addChild(frameNode);
    // The second form adds to a node that already holds a shape, half transparent.
    eng::DrawNode* existing = eng::DrawNode::create();
    existing->drawSolidRect({600, 600}, {610, 610}, eng::Color4F(1, 0, 0, 1));
    cdt::DrawBoder(existing, {400, 100}, {700, 300}, 10, eng::Color4F(0, 0, 1, 0.5f));
    cdt::DrawBoder(nullptr, {0, 0}, {1, 1}, 1, eng::Color4F(1, 1, 1, 1)); // ignored
    scene->addChild(existing);
    frame();

    const Box green =
        find([](const eng::Color4B& c) { return c.g > 250 && c.r < 5 && c.b < 5; }, 0, 0, 350, 350);
    EXPECT_EQ(green.minX, 200 - 47);
    EXPECT_EQ(green.maxX, 200 + 47 - 1);
    EXPECT_EQ(green.minY, 200 - 47);
    EXPECT_EQ(green.maxY, 200 + 47 - 1);
    EXPECT_EQ(green.count, 94 * 94 - 86 * 86) << "edges are not 4 units thick";
    EXPECT_FALSE(near(at(200, 200), eng::Color4B(0, 255, 0, 255)));

    EXPECT_TRUE(near(at(605, 605), eng::Color4B(255, 0, 0, 255))) << "the existing shape was cleared";
    // Every pixel of a translucent frame is covered once: corners as dark as the edges.
    const eng::Color4B edge = at(550, 300), side = at(400, 200);
    EXPECT_GT(edge.b, 100);
    for (const eng::Vec2 corner :
         {eng::Vec2(398, 98), eng::Vec2(702, 98), eng::Vec2(398, 302), eng::Vec2(702, 302)}) {
        EXPECT_TRUE(near(at(corner.x, corner.y), edge))
            << corner.x << ", " << corner.y << ": " << describe(at(corner.x, corner.y)) << " vs "
            << describe(edge);
    }
    EXPECT_TRUE(near(side, edge)) << describe(side) << " vs " << describe(edge);
    const Box blue = find([](const eng::Color4B& c) { return c.b > 100; }, 350, 50, 760, 360);
    EXPECT_EQ(blue.minX, 395);
    EXPECT_EQ(blue.maxX, 704);
    EXPECT_EQ(blue.minY, 95);
    EXPECT_EQ(blue.maxY, 304);
    EXPECT_EQ(blue.count, 310 * 210 - 290 * 190);
}

TEST_F(BoardPixels, EachOpeningCarriesItsLinesInOrOutMarkerOnTheBoardAndInTheSnapshot) {
    const eng::Color4B line0(64, 217, 255, 255); // the two line colours, opaque
    const eng::Color4B line1(255, 102, 204, 255);
    struct Probe {
        const char* name;
        eng::Vec2 point; // board coordinates: the marker's middle
        int line;        // whose marker it is
        bool entry;
        eng::Vec2 flow; // the way creeps cross the opening
    };
    const Probe probes[] = {
        {"left opening, lower arrow", {22.5f, 472.5f}, 0, true, {1, 0}},
        {"left opening, upper arrow", {22.5f, 607.5f}, 0, true, {1, 0}},
        {"right opening, lower arrow", {1237.5f, 472.5f}, 0, false, {1, 0}},
        {"right opening, upper arrow", {1237.5f, 607.5f}, 0, false, {1, 0}},
        {"top opening, left arrow", {540, 1057.5f}, 1, true, {0, -1}},
        {"top opening, right arrow", {720, 1057.5f}, 1, true, {0, -1}},
        {"bottom opening, left arrow", {540, 22.5f}, 1, false, {0, -1}},
        {"bottom opening, right arrow", {720, 22.5f}, 1, false, {0, -1}},
    };
    // Points in a marker's own frame (along the flow, across it) that tell the two shapes apart:
    // an entry's head still covers the first, where an exit's head has ended short of its bar;
    // only an exit's bar, at the outer edge, reaches the second.
    auto inFrame = [](const Probe& probe, float along, float across) {
        return probe.point + probe.flow * along + eng::Vec2(-probe.flow.y, probe.flow.x) * across;
    };
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        showMode(mode);
        const int lines = mode == 0 ? 0 : mode == 1 ? 1 : 2;
        for (const Probe& probe : probes) {
            SCOPED_TRACE(probe.name);
            const eng::Color4B pixel = atBoard(probe.point);
            if (probe.line < lines) {
                EXPECT_TRUE(near(pixel, probe.line == 0 ? line0 : line1)) << describe(pixel);
                const eng::Color4B& colour = probe.line == 0 ? line0 : line1;
                const eng::Color4B head = atBoard(inFrame(probe, 8, 0));
                const eng::Color4B bar = atBoard(inFrame(probe, 14, 10));
                EXPECT_EQ(near(head, colour), probe.entry) << "head: " << describe(head);
                EXPECT_EQ(near(bar, colour), !probe.entry) << "bar: " << describe(bar);
            } else {
                // A closed wall stands there: no marker over it.
                EXPECT_TRUE(near(pixel, WALL_ON_BLACK)) << describe(pixel);
            }
        }
    }

    // The snapshot of Hard: the markers near the touch come out in the picture where they stood.
    eng::RenderTexture* target = showSnapshot({600, 540});
    ASSERT_NE(target, nullptr);
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.name);
        const eng::Color4B pixel = atBoard(probe.point);
        EXPECT_TRUE(near(pixel, probe.line == 0 ? line0 : line1)) << describe(pixel);
    }
    hideSnapshot(target);
}
