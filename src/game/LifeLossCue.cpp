#include "game/LifeLossCue.h"

#include <cmath>

#include "engine/Create.h"
#include "engine/DrawNode.h"

#include "board/DrawBoder.h"
#include "model/GridMap.h"

namespace {

const eng::Color4F FLASH_FILL{1, 0.1f, 0.1f, 0.45f};
const eng::Color4F FLASH_EDGE{1, 0.25f, 0.2f, 1};
const eng::Color4F GATE_FILL{1, 0.15f, 0.1f, 0.55f};
// The heart icon and the lives number of the top bar (the number starts at x 230).
const eng::Vec2 FIGURE_FROM{178, 1170};
const eng::Vec2 FIGURE_TO{318, 1234};
constexpr float PI = 3.14159265f;

// The exit openings in layer coordinates: line 0 through the right wall, line 1 through the
// bottom wall (the board sits one cell in from the layer's corner).
struct Opening {
    eng::Vec2 from;
    eng::Vec2 to;
};
constexpr float CELL = GridMap::CELL_SIZE;
const Opening EXITS[2] = {
    {{CELL + 1215, CELL + 405}, {CELL + 1260, CELL + 675}},
    {{CELL + 450, CELL + 0}, {CELL + 810, CELL + 45}},
};

} // namespace

LifeLossCue* LifeLossCue::create() {
    return eng::createInitialised(new LifeLossCue(), &LifeLossCue::initCue);
}

bool LifeLossCue::initCue() {
    if (!eng::Node::init()) {
        return false;
    }
    figure = eng::DrawNode::create();
    figure->drawSolidRect(FIGURE_FROM, FIGURE_TO, FLASH_FILL);
    cdt::DrawBoder(figure, FIGURE_FROM, FIGURE_TO, 4, FLASH_EDGE);
    addChild(figure);
    gates = eng::DrawNode::create();
    addChild(gates);
    setVisible(false);
    scheduleUpdate();
    return true;
}

void LifeLossCue::play(int mode) {
    if (mode != gatesFor) {
        gates->clear();
        const int lines = mode == 1 ? 1 : 2;
        for (int line = 0; line < lines; ++line) {
            gates->drawSolidRect(EXITS[line].from, EXITS[line].to, GATE_FILL);
            cdt::DrawBoder(gates, EXITS[line].from, EXITS[line].to, 6, FLASH_EDGE);
        }
        gatesFor = mode;
    }
    age = 0;
    setStrength(1);
    setVisible(true);
}

void LifeLossCue::update(float dt) {
    if (!isVisible()) {
        return;
    }
    age += dt;
    if (age >= DURATION) {
        // Over: hidden, and nothing changes any more until the next life is lost.
        setVisible(false);
        return;
    }
    // BEATS pulses from full to nothing, each a half sine.
    setStrength(std::fabs(std::cos(PI * BEATS * age / DURATION)));
}

void LifeLossCue::setStrength(float strength) {
    const auto opacity = static_cast<uint8_t>(std::lround(255 * strength));
    figure->setOpacity(opacity);
    gates->setOpacity(opacity);
}
