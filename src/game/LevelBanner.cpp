#include "game/LevelBanner.h"

#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/StringUtils.h"

namespace {

constexpr float FONT_SIZE = 110;

} // namespace

LevelBanner* LevelBanner::create(const eng::Vec2& centre) {
    return eng::createInitialised(new LevelBanner(), &LevelBanner::initBanner, centre);
}

bool LevelBanner::initBanner(const eng::Vec2& centre) {
    if (!eng::Node::init()) {
        return false;
    }
    label = eng::Label::createWithTTF("Level 0", "fonts/Roboto-Bold.ttf", FONT_SIZE);
    if (label == nullptr) {
        return false;
    }
    label->setTextColor(eng::Color4B(255, 236, 140, 255));
    label->enableOutline(eng::Color4B(0, 0, 0, 255), 5);
    label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    addChild(label);
    setPosition(centre);
    setVisible(false);
    scheduleUpdate();
    return true;
}

void LevelBanner::follow(int level, bool running) {
    // A level starts when its wave is let go, which needs a running game: a level queued while
    // paused is announced when play goes on. A pause puts a banner away at once, so that a paused
    // screen stays at rest instead of drawing the rest of its fade.
    if (!running) {
        if (isVisible()) {
            setVisible(false);
        }
        return;
    }
    if (level == seen || level < 1) {
        return;
    }
    seen = level;
    announced = level;
    label->setString(eng::format("Level %d", level));
    age = 0;
    setStrength(255);
    setVisible(true);
}

void LevelBanner::newGame() {
    seen = -1;
    setVisible(false);
}

void LevelBanner::update(float dt) {
    if (!isVisible()) {
        return;
    }
    age += dt;
    if (age >= HOLD + FADE) {
        setVisible(false); // over: nothing changes until the next level
        return;
    }
    if (age > HOLD) {
        setStrength(static_cast<uint8_t>(255 * (1 - (age - HOLD) / FADE)));
    }
}

void LevelBanner::setStrength(uint8_t opacity) {
    label->setOpacity(opacity);
}
