/*
 * Draws into an off-screen texture and shows the result through a sprite as the node's own
 * content. create makes the target and initWithTarget wraps it; drawing goes between
 * beginWithClear and end. The drawing flag keeps the renderer's beginTarget and endTarget calls
 * paired, even when a call is repeated.
 */
#include "engine/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace eng {

RenderTexture* RenderTexture::create(int pixelsWide, int pixelsHigh) {
    Texture* target = Texture::createRenderTarget(pixelsWide, pixelsHigh);
    if (target == nullptr) {
        log("render target of %d x %d pixels refused", pixelsWide, pixelsHigh);
        return nullptr;
    }
    return createInitialised(new RenderTexture(), &RenderTexture::initWithTarget, target);
}

bool RenderTexture::initWithTarget(Texture* target) {
    if (!init()) {
        return false;
    }
    sprite.reset(Sprite::createWithTexture(target));
    if (!sprite) {
        return false;
    }
    texture.reset(target);
    // Anchor and bounding box work from the content size, so it has to match the target.
    setContentSize(target->getContentSize());
    return true;
}

RenderTexture::~RenderTexture() {
    // A node destroyed between begin and end must still give the renderer its previous state back
    // through endTarget.
    if (drawing) {
        Director::getInstance()->getRenderer().endTarget();
    }
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (drawing) {
        return;
    }
    // Clamping comes first so the result fits a byte: 0.5 gives 127.5, rounded to 128, and 1.7
    // gives 255.
    auto channel = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    drawing = true;
    Director::getInstance()->getRenderer().beginTarget(
        texture.get(), Color4B(channel(r), channel(g), channel(b), channel(a)));
}

void RenderTexture::end() {
    if (!drawing) {
        return;
    }
    drawing = false;
    Director::getInstance()->getRenderer().endTarget();
    markChanged(); // the target holds a new picture
}

void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Tested here as well because the sprite is drawn before Node::visit makes its own check.
    if (!isVisible()) {
        return;
    }
    // The sprite is not a child (callers manage the children), but it draws as this node's own
    // content: below the children.
    sprite->visit(renderer, parentTransform * getNodeToParentTransform());
    Node::visit(renderer, parentTransform);
}

} // namespace eng
