/*
 * Builds the fast-forward badge when it is first needed and afterwards changes only its text and
 * visibility. Calls come in through show, which runs attach while there is no badge; attach
 * measures the room below the board, builds the badge hidden and hands it to the running scene.
 */
#include "host/SpeedBadge.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Scene.h"

#include "board/Board.h"
#include "game/GameLayer.h"
#include "host/GameHost.h"
#include "widgets/Widgets.h"

namespace {
// Above every dialog: the speed applies to whatever is on the screen.
constexpr int BADGE_Z_ORDER = 100000;
constexpr float WIDTH = 44, HEIGHT = 20, MARGIN = 4; // screen points
} // namespace

std::string SpeedBadge::textFor(int speed) {
    return std::to_string(speed) + "\u00d7";
}

bool SpeedBadge::attach(GameLayer* layer) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr || layer == nullptr || layer->getBoard() == nullptr) {
        return false;
    }
    // The strip between the board's bottom edge and the screen's, from the board's left edge.
    const eng::Vec2 boardBottomLeft = layer->getBoard()->convertToWorldSpace(eng::Vec2(0, 0));
    const float strip = std::max(0.0f, boardBottomLeft.y);
    // Keeps MARGIN free above and below where the 10-point minimum allows: a strip of 20 gives
    // height 12 and, in proportion, width 26.4. With no strip the badge is 10 high and starts at y
    // 0.
    const float height = std::clamp(strip - 2 * MARGIN, 10.0f, HEIGHT);
    const float width = WIDTH * height / HEIGHT;
    badge = eng::Node::create();
    badge->setContentSize(eng::Size(width, height));
    badge->setPosition(boardBottomLeft.x, std::max(0.0f, (strip - height) / 2));
    eng::DrawNode* plate = eng::DrawNode::create();
    plate->drawSolidRect(eng::Vec2(0, 0), eng::Vec2(width, height), eng::Color4F(0.05f, 0.08f, 0.12f, 0.85f));
    plate->drawSolidRect(eng::Vec2(0, 0), eng::Vec2(3, height), eng::Color4F(1.0f, 0.6f, 0.2f, 1));
    badge->addChild(plate);
    label = eng::Label::createWithTTF(textFor(2), widgets::BOLD_FONT, height * 0.8f);
    if (label != nullptr) {
        label->setTextColor(eng::Color4B(255, 255, 255, 255));
        label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        // The extra 1.5 is half the 3-wide stripe, which centres the text on the rest of the
        // plate.
        label->setPosition(width / 2 + 1.5f, height / 2);
        badge->addChild(label);
    }
    badge->setVisible(false);
    scene->addChild(badge, BADGE_Z_ORDER);
    return true;
}

void SpeedBadge::show(int speed) {
    // Speed 1 at the start builds nothing. When attach fails, shown keeps its value, so a later
    // call with the same speed tries again.
    if (badge == nullptr && (speed == shown || !attach(host.getGameLayer()))) {
        return;
    }
    if (speed == shown && badge->isVisible() == (speed > 1)) {
        return;
    }
    shown = speed;
    if (label != nullptr && speed > 1) {
        label->setString(textFor(speed));
    }
    badge->setVisible(speed > 1);
}
