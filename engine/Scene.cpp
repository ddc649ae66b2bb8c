/*
 * Sizes scene and layer nodes to the director's visible size during init, and fills a colour layer
 * by queuing one rectangle per draw.
 */
#include "engine/Scene.h"

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/Renderer.h"

namespace eng {

Scene* Scene::create() {
    return createInitialised(new Scene(), &Scene::init);
}

bool Scene::init() {
    if (!Node::init()) {
        return false;
    }
    // Read once here; nothing in this class follows a later change of the visible size.
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

Layer* Layer::create() {
    return createInitialised(new Layer(), &Layer::init);
}

bool Layer::init() {
    if (!Node::init()) {
        return false;
    }
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createInitialised(new LayerColor(), &LayerColor::initWithColor, color);
}

bool LayerColor::initWithColor(const Color4B& c) {
    if (!Layer::init()) {
        return false;
    }
    // The colour lives in the node's tint and opacity, so setColor and setOpacity change the fill.
    setColor(Color3B(c.r, c.g, c.b));
    // Alpha goes here because the tint has no alpha: (255, 0, 0, 128) becomes tint (255, 0, 0) and
    // opacity 128, which draw joins again.
    setOpacity(c.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    const Size& size = getContentSize();
    // Row order, not perimeter order: a 100 x 50 layer gives local (0,0), (100,0), (0,50),
    // (100,50). Transforming each corner keeps a rotated layer's true outline.
    const Vec2 corners[4] = {transform.apply({0, 0}), transform.apply({size.width, 0}),
                             transform.apply({0, size.height}), transform.apply({size.width, size.height})};
    const Color3B& c = getColor();
    renderer.addRect(corners, Color4B(c.r, c.g, c.b, getOpacity()));
}

} // namespace eng
