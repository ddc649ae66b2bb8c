#include "board/GateMarkers.h"

#include "engine/DrawNode.h"
#include "engine/Types.h"

#include "board/LineColors.h"

namespace {

// One opening: the middle of the wall's thickness, the way creeps cross it, and where along the
// opening the arrows stand (board coordinates). The arrows keep clear of the opening's middle and
// ends so the gap itself still reads as open wall.
struct Gate {
    int line;
    bool entry;
    eng::Vec2 flow; // unit step of the creeps through the opening
    eng::Vec2 arrows[GateMarkers::ARROWS_PER_GATE];
};

constexpr Gate GATES[] = {
    {0, true, {1, 0}, {{22.5f, 472.5f}, {22.5f, 607.5f}}},      // left opening, rows 10 to 15
    {0, false, {1, 0}, {{1237.5f, 472.5f}, {1237.5f, 607.5f}}}, // right opening
    {1, true, {0, -1}, {{540, 1057.5f}, {720, 1057.5f}}},       // top opening, columns 11 to 18
    {1, false, {0, -1}, {{540, 22.5f}, {720, 22.5f}}},          // bottom opening
};

// A quad or triangle given in the gate's own frame (u along the flow, v across it).
void drawShape(eng::DrawNode* node, const eng::Vec2& centre, const eng::Vec2& flow, const eng::Vec2* uv,
               int count, const eng::Color4F& color) {
    const eng::Vec2 across(-flow.y, flow.x);
    eng::Vec2 points[eng::DrawNode::MAX_POLY_POINTS];
    for (int i = 0; i < count; ++i) {
        points[i] = centre + flow * uv[i].x + across * uv[i].y;
    }
    node->drawSolidPoly(points, count, color);
}

// "In": a shaft and a head pointing into the board.
void drawEntryArrow(eng::DrawNode* node, const eng::Vec2& centre, const eng::Vec2& flow,
                    const eng::Color4F& color) {
    const eng::Vec2 shaft[4] = {{-19, -5}, {-3, -5}, {-3, 5}, {-19, 5}};
    const eng::Vec2 head[3] = {{-4, -14}, {19, 0}, {-4, 14}};
    drawShape(node, centre, flow, shaft, 4, color);
    drawShape(node, centre, flow, head, 3, color);
}

// "Out": a head pointing out of the board, stopped by a bar at the outer edge.
void drawExitArrow(eng::DrawNode* node, const eng::Vec2& centre, const eng::Vec2& flow,
                   const eng::Color4F& color) {
    const eng::Vec2 head[3] = {{-17, -14}, {6, 0}, {-17, 14}};
    const eng::Vec2 bar[4] = {{10, -15}, {17, -15}, {17, 15}, {10, 15}};
    drawShape(node, centre, flow, head, 3, color);
    drawShape(node, centre, flow, bar, 4, color);
}

} // namespace

void GateMarkers::draw(eng::DrawNode* node, int mode) {
    if (node == nullptr || mode < 1 || mode > 3) {
        return;
    }
    const int lines = mode == 1 ? 1 : 2;
    for (const Gate& gate : GATES) {
        if (gate.line >= lines) {
            continue;
        }
        const eng::Color4F& color = board::LINE_COLORS[gate.line];
        for (const eng::Vec2& at : gate.arrows) {
            if (gate.entry) {
                drawEntryArrow(node, at, gate.flow, color);
            } else {
                drawExitArrow(node, at, gate.flow, color);
            }
        }
    }
}
