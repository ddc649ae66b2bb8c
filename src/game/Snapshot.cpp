/*
 * Builds a fixed frame for one of two screen designs, then shows a moving cut-out of a render
 * target inside it. init picks the layout and fixes the viewport size that update later crops by.
 * setRenderTexture attaches the picture but applies no crop, so an update must follow it.
 */
#include "game/Snapshot.h"

#include "engine/Create.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"

#include "model/GameConfig.h"
#include "widgets/Widgets.h"

namespace {

struct SnapshotLayout {
    eng::Size contentSize;
    // The picture's area, from the bottom left; the title bar takes the height above it, 482 to
    // 570 in the wide design.
    eng::Size viewport;
    float titleBarTop;
    float titleSize;
    eng::Vec2 titlePosition;
};

// Screen type 0 is the wide design (1920 x 1280), type 1 the narrower one (1707 x 1280).
const SnapshotLayout LAYOUTS[2] = {
    {{568, 570}, {568, 482}, 570, 40, {284, 526}},
    {{374, 394}, {374, 348}, 394, 32, {187, 371}},
};

} // namespace

Snapshot* Snapshot::create() {
    return eng::createInitialised(new Snapshot(), &Snapshot::init);
}

bool Snapshot::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setAnchorPoint(eng::Vec2(0, 0));
    // Nothing happens per frame; the game layer drives the view.
    scheduleUpdate();

    background = eng::DrawNode::create();
    addChild(background);
    GameConfig* config = GameConfig::getInstance();
    content = eng::Node::create();
    addChild(content);
    content->setAnchorPoint(eng::Vec2(0, 0));
    content->setScale(1.0f / config->getFactor());

    int screenType = config->getScreenType();
    if (screenType != 0 && screenType != 1) {
        // Counts as success: the viewport stays zero, so update yields an empty crop.
        return true;
    }
    const SnapshotLayout& layout = LAYOUTS[screenType];
    setContentSize(layout.contentSize);
    viewport = layout.viewport;
    cropOffset = eng::Vec2(viewport.width / 2, viewport.height / 2);
    background->drawSolidRect(eng::Vec2(0, viewport.height), eng::Vec2(viewport.width, layout.titleBarTop),
                              eng::Color4F(0, 0, 0, 1));
    background->drawSolidRect(eng::Vec2(0, 0), eng::Vec2(viewport.width, viewport.height),
                              eng::Color4F(1, 1, 1, 0.3f));
    title = eng::Label::createWithTTF("Snapshot", widgets::REGULAR_FONT, layout.titleSize);
    if (title != nullptr) {
        title->setPosition(layout.titlePosition);
        addChild(title);
    }
    return true;
}

void Snapshot::setRenderTexture(eng::RenderTexture* rt) {
    content->removeAllChildren();
    // Stored even when null, so update stops touching the sprite of the target just removed.
    renderTexture = rt;
    if (rt == nullptr) {
        return;
    }
    content->addChild(rt);
    // The target stores its picture upside down.
    rt->getSprite()->setAnchorPoint(eng::Vec2(0, 0));
    rt->getSprite()->setFlippedY(true);
}

void Snapshot::update(const eng::Vec2& p) {
    float factor = GameConfig::getInstance()->getFactor();
    // With factor 2 and the wide design, p (600, 800) gives origin (16, 159) and a crop at (32,
    // 318) of 1136 x 964, whose centre is p again.
    eng::Vec2 origin = p / factor - cropOffset;
    // One target pixel per screen pixel: content is scaled by 1 / factor inside a layer scaled by it.
    cropRect = eng::Rect(origin * factor, viewport * factor);
    // Without a target the crop rectangle is still refreshed for getCropRect.
    if (renderTexture != nullptr) {
        renderTexture->getSprite()->setTextureRect(cropRect);
    }
}
