/*
 * Shows a short text on a dark backing for a moment, then fades it out. One note is built hidden
 * and used again: showAt places it and restarts its age, and update adds up the frame times, holds
 * full strength for HOLD seconds, fades over FADE seconds and hides it.
 */
#include "game/GoldNote.h"

#include <algorithm>

#include "engine/Create.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"

namespace {

constexpr float FONT_SIZE = 44;
constexpr float PAD = 14;

} // namespace

GoldNote* GoldNote::create() {
    return eng::createInitialised(new GoldNote(), &GoldNote::initNote);
}

bool GoldNote::initNote() {
    if (!eng::Node::init()) {
        return false;
    }
    label = eng::Label::createWithTTF(TEXT, "fonts/Roboto-Bold.ttf", FONT_SIZE);
    if (label == nullptr) {
        return false;
    }
    label->setTextColor(eng::Color4B(255, 120, 100, 255));
    label->enableOutline(eng::Color4B(0, 0, 0, 255), 3);
    const eng::Size text = label->getContentSize();
    // PAD is added on both sides but only once in height: 28 units wider than the text, 14 taller.
    setContentSize(eng::Size(text.width + 2 * PAD, text.height + PAD));
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    back = eng::DrawNode::create();
    back->drawSolidRect(eng::Vec2(0, 0), eng::Vec2(getContentSize().width, getContentSize().height),
                        eng::Color4F(0.05f, 0.03f, 0.03f, 0.8f));
    addChild(back);
    label->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(label);
    setVisible(false);
    scheduleUpdate();
    return true;
}

void GoldNote::showAt(const eng::Vec2& p, const eng::Rect& area) {
    const eng::Size size = getContentSize();
    const float halfW = size.width / 2;
    const float halfH = size.height / 2;
    // A note 200 wide in an area from 0 to 1000 keeps its centre within 100 to 900. In an area
    // only 150 wide the upper bound would be 50, below the lower one, which std::clamp does not
    // allow; std::max lifts it to 100.
    const float x =
        std::clamp(p.x, area.getMinX() + halfW, std::max(area.getMinX() + halfW, area.getMaxX() - halfW));
    const float y =
        std::clamp(p.y, area.getMinY() + halfH, std::max(area.getMinY() + halfH, area.getMaxY() - halfH));
    setPosition(x, y);
    age = 0;
    // An earlier fade may have left the parts nearly transparent.
    setStrength(255);
    setVisible(true);
}

void GoldNote::update(float dt) {
    if (!isVisible()) {
        return;
    }
    age += dt;
    // Tested before the fade so that the factor below stays above 0; halfway through the fade it
    // gives 127.
    if (age >= HOLD + FADE) {
        // Gone for good: from here on the note changes nothing on the screen.
        setVisible(false);
        return;
    }
    if (age > HOLD) {
        setStrength(static_cast<uint8_t>(255 * (1 - (age - HOLD) / FADE)));
    }
}

void GoldNote::setStrength(uint8_t opacity) {
    // Children keep their own opacity, so both parts fade together here.
    label->setOpacity(opacity);
    back->setOpacity(opacity);
}
