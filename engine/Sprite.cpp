/*
 * Builds sprites and draws each as one textured quad. Every factory ends in create(), after which
 * setSpriteFrame() or setTexture() fills the shared state: texture, shown rectangle, quarter-turn
 * flag and trim offset. draw() works from that state: it lays the rectangle out in points,
 * converts it to texture pixels for the texture coordinates, mirrors both when flipped, and hands
 * corners and coordinates to the renderer in one common order.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <utility>

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace eng {

namespace {

// Pixels per point. A zero, negative or NaN factor becomes 1, since the callers divide by it.
float contentScale() {
    float s = Director::getInstance()->getContentScaleFactor();
    return s > 0 ? s : 1;
}

} // namespace

Sprite::~Sprite() = default;

bool Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Sprite* Sprite::create() {
    return createInitialised(new Sprite(), &Sprite::init);
}

Sprite* Sprite::create(const std::string& fileName) {
    Texture* texture = TextureCache::getInstance().addImage(fileName);
    return texture != nullptr ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().findForSprite(frameName);
    if (frame == nullptr) {
        return nullptr;
    }
    Sprite* sprite = createWithSpriteFrame(frame);
    if (sprite != nullptr) {
        // Set last, because setSpriteFrame(SpriteFrame*) clears the name.
        sprite->spriteFrameName = frameName;
    }
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        return nullptr;
    }
    Sprite* sprite = create();
    if (sprite != nullptr) {
        sprite->setSpriteFrame(frame);
    }
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* sprite = create();
    if (sprite != nullptr) {
        sprite->setTexture(texture);
    }
    return sprite;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().findForSprite(frameName);
    if (frame == nullptr) {
        return;
    }
    setSpriteFrame(frame);
    spriteFrameName = frameName;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        return;
    }
    spriteFrame.reset(frame);
    spriteFrameName.clear();
    markChanged();
    texture.reset(frame->getTexture());
    const float s = contentScale();
    const Rect& r = frame->getRect();
    // Frames are measured in sheet pixels, the sprite in points: at scale 2 a 100 x 40 pixel frame
    // gives a 50 x 20 rectangle.
    textureRect = Rect(r.origin / s, r.size / s);
    rectRotated = frame->isRotated();
    frameOffset = frame->getOffset() / s;
    Size original = frame->getOriginalSize();
    // Written as negated comparisons so that NaN also falls back to the trimmed size.
    if (!(original.width > 0) || !(original.height > 0)) {
        original = r.size;
    }
    setContentSize(original / s);
}

void Sprite::setTexture(Texture* newTexture) {
    texture.reset(newTexture);
    markChanged();
    spriteFrame.reset();
    spriteFrameName.clear();
    const Size size = texture != nullptr ? texture->getContentSize() : Size();
    // Also drops the turn and the trim offset left by an earlier frame. Without a texture the
    // rectangle is empty, and so is the content size.
    setTextureRect(Rect(Vec2(), size));
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect = rect;
    rectRotated = false;
    frameOffset = Vec2();
    setContentSize(rect.size);
    markChanged();
}

void Sprite::setFlippedX(bool f) {
    if (f != flippedX) {
        flippedX = f;
        markChanged();
    }
}

void Sprite::setFlippedY(bool f) {
    if (f != flippedY) {
        flippedY = f;
        markChanged();
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (texture == nullptr || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        return;
    }
    const float s = contentScale();
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    const Size& box = getContentSize();

    // Where the shown rectangle sits in the node (points, y up) and what it shows (texture pixels).
    float gx0 = (box.width - textureRect.size.width) / 2 + frameOffset.x;
    // With a box 100 wide, a rectangle 60 wide and an offset of 5, x runs from (100 - 60) / 2 + 5
    // = 25 to 85.
    float gy0 = (box.height - textureRect.size.height) / 2 + frameOffset.y;
    float gx1 = gx0 + textureRect.size.width;
    float gy1 = gy0 + textureRect.size.height;
    Vec2 uv[4]; // bl, br, tl, tr
    if (rectRotated) {
        // Stored turned clockwise: the picture's left edge runs along the top of the sheet area,
        // which is textureRect.height wide and textureRect.width high.
        const float x = textureRect.origin.x * s, y = textureRect.origin.y * s;
        const float w = textureRect.size.width * s, h = textureRect.size.height * s;
        // For x = 10, y = 20, w = 30, h = 40 the picture's bottom left is texel (10,20), its
        // bottom right (10,50) and its top left (50,20).
        uv[0] = {x / texW, y / texH};
        uv[1] = {x / texW, (y + w) / texH};
        uv[2] = {(x + h) / texW, y / texH};
        uv[3] = {(x + h) / texW, (y + w) / texH};
    } else {
        float ux0 = textureRect.getMinX() * s, ux1 = textureRect.getMaxX() * s;
        float vy0 = textureRect.getMinY() * s, vy1 = textureRect.getMaxY() * s; // vy0: top row
        // Crop to the texture; the geometry shrinks with it (texture top is geometry top).
        if (ux0 < 0) {
            // At scale 2, ux0 = -10 moves the left edge 5 points to the right, so the remaining
            // texels keep their size and place.
            gx0 -= ux0 / s;
            ux0 = 0;
        }
        if (ux1 > texW) {
            gx1 -= (ux1 - texW) / s;
            ux1 = texW;
        }
        if (vy0 < 0) {
            // vy0 is negative here, so adding it lowers the top edge: texture rows count
            // downwards, node y upwards.
            gy1 += vy0 / s;
            vy0 = 0;
        }
        if (vy1 > texH) {
            gy0 += (vy1 - texH) / s;
            vy1 = texH;
        }
        // A rectangle wholly outside the texture ends up with its edges crossed.
        if (!(gx1 > gx0) || !(gy1 > gy0)) {
            return;
        }
        uv[0] = {ux0 / texW, vy1 / texH};
        uv[1] = {ux1 / texW, vy1 / texH};
        uv[2] = {ux0 / texW, vy0 / texH};
        uv[3] = {ux1 / texW, vy0 / texH};
    }
    // Swapping coordinates mirrors the picture; reflecting the edges in the box moves the trimmed
    // margin to the other side. 25 to 85 in a box of 100 becomes 75 and 15, and the last swap
    // restores gx0 < gx1. This holds for turned frames too, as uv is indexed by corner.
    if (flippedX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
        gx0 = box.width - gx0;
        gx1 = box.width - gx1;
        std::swap(gx0, gx1);
    }
    if (flippedY) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
        gy0 = box.height - gy0;
        gy1 = box.height - gy1;
        std::swap(gy0, gy1);
    }
    const Vec2 corners[4] = {transform.apply({gx0, gy0}), transform.apply({gx1, gy0}),
                             transform.apply({gx0, gy1}), transform.apply({gx1, gy1})};
    const Color3B& c = getColor();
    const Color4B colour(c.r, c.g, c.b, getOpacity());
    if (rectRotated) {
        // SDL's software renderer takes two triangles forming a rectangle for a plain copy and
        // loses the quarter turn: a fan around the centre keeps it from guessing.
        const Vec2 positions[5] = {corners[0], corners[1], corners[3], corners[2],
                                   (corners[0] + corners[3]) / 2};
        const Vec2 uvs[5] = {uv[0], uv[1], uv[3], uv[2], (uv[0] + uv[3]) / 2};
        // Each triangle joins the centre, point 4, to one edge. The rim runs bl, br, tr, tl, which
        // is why corners 3 and 2 change places above.
        const int fan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
        renderer.addTriangles(texture.get(), positions, uvs, 5, fan, 12, colour);
        return;
    }
    renderer.addQuad(texture.get(), corners, uv, colour);
}

} // namespace eng
