// The arrow heads along a drawn route: where each walk puts them and which way they point.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "board/BoardFixture.h"
#include "engine/DrawNode.h"
#include "game/RoutePreview.h"
#include "model/GameConfig.h"

namespace {

class RouteArrows : public boardtest::BoardTest {};

// An arrow head is a triangle: a tip ahead of the step's middle and a base as far behind it,
// both on the step's line, the two base corners level with each other across it.
struct Head {
    eng::Vec2 tip, left, right;
};

std::vector<Head> headsOf(const eng::DrawNode& node) {
    std::vector<Head> heads;
    const std::vector<eng::Vec2>& points = node.getPolyPoints();
    for (const eng::DrawNode::Shape& s : node.getShapes()) {
        if (s.kind == eng::DrawNode::Shape::POLY && s.count == 3) {
            heads.push_back({points[s.first], points[s.first + 1], points[s.first + 2]});
        }
    }
    return heads;
}

TEST_F(RouteArrows, EachWalkHasAHeadOnItsThirdStepAndEveryFourthAfterPointingAlongIt) {
    ASSERT_TRUE(board->initGame(3));
    ASSERT_NE(build(0, 12, 10), nullptr);
    RoutePreview* preview = RoutePreview::create(board);
    ASSERT_NE(preview, nullptr);
    board->addChild(preview);
    preview->showCurrent();

    // Every line is drawn twice (its dark edge, then its colour), each with the same heads in the
    // same places: the middles of the walk's steps 2, 6, 10, ... counted from 0 at each entry.
    const eng::Vec2 shifts[] = {{-4, -4}, {4, 4}};
    std::vector<eng::Vec2> middles;
    std::vector<eng::Vec2> directions;
    for (int line = 0; line < 2; ++line) {
        for (int copy = 0; copy < 2; ++copy) {
            const std::vector<RoutePlanner::Step>& steps = preview->getDrawnSteps(line);
            ASSERT_GT(steps.size(), 10u);
            int sinceWalkStart = 0;
            for (size_t i = 0; i < steps.size(); ++i) {
                const bool walkStarts = i == 0 || !(steps[i - 1].to == steps[i].from);
                sinceWalkStart = walkStarts ? 0 : sinceWalkStart + 1;
                if (sinceWalkStart % 4 == 2) {
                    const eng::Vec2 from = GameConfig::pointToPos(steps[i].from) + shifts[line];
                    const eng::Vec2 to = GameConfig::pointToPos(steps[i].to) + shifts[line];
                    middles.push_back((from + to) * 0.5f);
                    directions.push_back(to - from);
                }
            }
        }
    }
    const std::vector<Head> heads = headsOf(*preview);
    ASSERT_EQ(heads.size(), middles.size());
    for (size_t k = 0; k < heads.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "head " << k);
        const Head& h = heads[k];
        const eng::Vec2 base = (h.left + h.right) * 0.5f;
        const eng::Vec2 middle = (h.tip + base) * 0.5f;
        EXPECT_NEAR(middle.x, middles[k].x, 0.01f);
        EXPECT_NEAR(middle.y, middles[k].y, 0.01f);
        // The tip lies ahead along the step; the base corners lie square across it.
        const eng::Vec2 ahead = h.tip - base;
        const eng::Vec2 d = directions[k];
        EXPECT_GT(ahead.x * d.x + ahead.y * d.y, 0);
        EXPECT_NEAR(std::abs(ahead.x * d.y - ahead.y * d.x), 0, 0.01f) << "the tip is off the step's line";
        const eng::Vec2 across = h.left - h.right;
        EXPECT_NEAR(across.x * d.x + across.y * d.y, 0, 0.01f) << "the base is askew";
    }
}

} // namespace
