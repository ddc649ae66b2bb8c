/*
 * Builds two tappable buttons on one panel below the board and keeps them in step with the game.
 * update() drives it: until attach() succeeds it tries again on each call, and afterwards it
 * compares the current speed and routes state with what was last drawn. The speed is held here,
 * while the routes state is held by the game layer, so a change made elsewhere still reaches the
 * lamp. A tap changes the state first and then calls update() to show it.
 */
#include "host/DeskControls.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

#include "board/Board.h"
#include "game/GameLayer.h"
#include "host/GameHost.h"
#include "widgets/Widgets.h"

namespace {
// Above every dialog.
constexpr int PANEL_Z_ORDER = 100000;
// Sizes in heights of a button; a button is most of the strip's height.
constexpr float SPEED_WIDE = 2.2f, ROUTES_WIDE = 3.8f, GAP = 0.35f, FILL = 0.9f;
const eng::Color4F PLATE(0.05f, 0.08f, 0.12f, 0.85f);
const eng::Color4F ACCENT(1.0f, 0.6f, 0.2f, 1);
const eng::Color4F MARK_OFF(0.35f, 0.4f, 0.45f, 1);

// The content size matters beyond drawing: tapArea() derives the button's tap width from its
// bounding box.
eng::Node* makeButton(float wide, float high) {
    eng::Node* button = eng::Node::create();
    button->setContentSize(eng::Size(wide, high));
    eng::DrawNode* plate = eng::DrawNode::create();
    plate->drawSolidRect(eng::Vec2(0, 0), eng::Vec2(wide, high), PLATE);
    // Drawn after the plate so it lies on top. The stripe is 12% of the height but at least 2
    // points: a height of 10 would give 1.2, so 2 is used.
    plate->drawSolidRect(eng::Vec2(0, 0), eng::Vec2(std::max(2.0f, high * 0.12f), high), ACCENT);
    button->addChild(plate);
    return button;
}

// Returns null when the label cannot be created; the button then stays without text, and a caller
// that keeps the pointer must check it.
eng::Label* addLabel(eng::Node* button, const std::string& text, float x, float high) {
    eng::Label* label = eng::Label::createWithTTF(text, widgets::BOLD_FONT, high * 0.75f);
    if (label != nullptr) {
        label->setTextColor(eng::Color4B(255, 255, 255, 255));
        label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        label->setPosition(x, high / 2);
        button->addChild(label);
    }
    return label;
}
} // namespace

std::string DeskControls::speedText(int speed) {
    return std::to_string(speed) + "\u00d7";
}

void DeskControls::cycleSpeed() {
    // Runs 1, 2, 4 and back to 1; the test for 4 or more keeps the doubling from going past 4.
    speed = speed >= 4 ? 1 : speed * 2;
}

void DeskControls::toggleRoutes() {
    if (GameLayer* layer = host.getGameLayer()) {
        layer->setRoutesKept(!layer->isRoutesKept());
    }
}

eng::Rect DeskControls::tapArea(const eng::Node* button) const {
    if (button == nullptr) {
        return eng::Rect();
    }
    // The whole strip's height and a little beside the plate: easier for a finger, and nothing
    // else there takes taps.
    const eng::Rect box = button->getBoundingBox();
    // The button's box is in the panel's coordinates, so the panel does the conversion.
    const eng::Vec2 origin = panel->convertToWorldSpace(box.origin);
    // Half the gap on each side makes the two areas meet without overlapping. With buttonHigh 36
    // the gap is 12.6 and the margin 6.3: the speed area ends 85.5 right of the panel's left edge,
    // where the routes area begins.
    const float margin = GAP * buttonHigh / 2;
    return eng::Rect(origin.x - margin, 0, box.size.width + 2 * margin, stripHigh);
}

bool DeskControls::attach(GameLayer* layer) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Checked before any member is set, so a failed attempt leaves panel null and update() can try
    // again.
    if (scene == nullptr || layer == nullptr || layer->getBoard() == nullptr) {
        return false;
    }
    // The strip between the board's bottom edge and the screen's, from the board's left edge.
    const eng::Vec2 boardBottomLeft = layer->getBoard()->convertToWorldSpace(eng::Vec2(0, 0));
    stripHigh = std::max(0.0f, boardBottomLeft.y);
    // A strip of 40 gives a button of 36 with y = 2. A strip of 5 gives the minimum of 10, where y
    // would be -2.5 and is clamped to 0.
    buttonHigh = std::max(10.0f, stripHigh * FILL);
    const float y = std::max(0.0f, (stripHigh - buttonHigh) / 2);
    panel = eng::Node::create();
    panel->setPosition(boardBottomLeft.x, y);

    const float speedWide = SPEED_WIDE * buttonHigh;
    speedButton = makeButton(speedWide, buttonHigh);
    // The extra 0.06 is half the accent stripe's 0.12, which centres the text on the plate right
    // of the stripe.
    speedLabel = addLabel(speedButton, speedText(speed), speedWide / 2 + buttonHigh * 0.06f, buttonHigh);
    panel->addChild(speedButton);

    const float routesWide = ROUTES_WIDE * buttonHigh;
    routesButton = makeButton(routesWide, buttonHigh);
    routesButton->setPosition(speedWide + GAP * buttonHigh, 0);
    routesMark = eng::DrawNode::create();
    routesButton->addChild(routesMark);
    addLabel(routesButton, "Routes", routesWide / 2 + buttonHigh * 0.35f, buttonHigh);
    panel->addChild(routesButton);

    eng::EventListenerTouchOneByOne* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* touch) {
        // True only for a touch that begins on one of the two buttons.
        return speedTapArea().containsPoint(touch->getLocation()) ||
               routesTapArea().containsPoint(touch->getLocation());
    };
    listener->onTouchEnded = [this](eng::Touch* touch) {
        // A press that slid off the button presses nothing.
        const eng::Vec2 start = touch->getStartLocation(), end = touch->getLocation();
        if (speedTapArea().containsPoint(start) && speedTapArea().containsPoint(end)) {
            cycleSpeed();
            update();
        } else if (routesTapArea().containsPoint(start) && routesTapArea().containsPoint(end)) {
            toggleRoutes();
            update();
        }
    };
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                              panel);
    scene->addChild(panel, PANEL_Z_ORDER);
    // Records what was just drawn, so the update() that called attach() finds nothing left to
    // change.
    shownSpeed = speed;
    showRoutes(layer->isRoutesKept());
    return true;
}

void DeskControls::showRoutes(bool kept) {
    shownRoutes = kept;
    // Clears the previous lamp before drawing it in the new colour.
    routesMark->clear();
    // A lamp left of the word: lit while the routes are kept.
    const float side = buttonHigh * 0.4f;
    const eng::Vec2 low(buttonHigh * 0.35f, (buttonHigh - side) / 2);
    routesMark->drawSolidRect(low, low + eng::Vec2(side, side), kept ? ACCENT : MARK_OFF);
}

void DeskControls::update() {
    GameLayer* layer = host.getGameLayer();
    if (panel == nullptr && !attach(layer)) {
        return;
    }
    if (speed != shownSpeed) {
        shownSpeed = speed;
        // The label is null if its creation failed; the speed still changes, just without text.
        if (speedLabel != nullptr) {
            speedLabel->setString(speedText(speed));
        }
    }
    if (layer != nullptr && layer->isRoutesKept() != shownRoutes) {
        showRoutes(layer->isRoutesKept());
    }
}
