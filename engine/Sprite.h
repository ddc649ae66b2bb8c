#pragma once
// A textured quad: from an image file, a sprite-sheet frame or a texture. Content size is the
// frame's original (untrimmed) size; a sprite without a texture draws nothing. The anchor starts at
// the centre. A trimmed frame is drawn at its offset (points, y up) from the original's centre;
// flipping mirrors the whole original box. The part of a texture rectangle that falls outside the
// texture draws nothing (a render target's sprite cropped near the picture's edge).

#include <string>

#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace eng {

class SpriteFrame;
class Texture;

class Sprite : public Node {
  public:
    static Sprite* create(); // no texture
    // From a plain image file through the texture cache; none when the file is missing.
    static Sprite* create(const std::string& fileName);
    // From a registered sheet frame; none when there is no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The whole texture; a null texture gives a sprite that draws nothing.
    static Sprite* createWithTexture(Texture* texture);
    ~Sprite() override;
    bool init() override;

    // Changes the frame; an unknown name leaves the sprite as it was (one log line).
    void setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return spriteFrame.get(); }
    // The name of the frame last set by name (empty otherwise); for tests and the driver.
    const std::string& getSpriteFrameName() const { return spriteFrameName; }
    // Shows the whole texture (content size = its size) and forgets the frame; null: draws nothing.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture.get(); }
    // The part of the texture shown, in points of the texture (origin at its first row, y down;
    // for a render target that row is world y = 0); also sets the content size. Unrotated, no offset.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect; }
    void setFlippedX(bool f);
    void setFlippedY(bool f);
    bool isFlippedX() const { return flippedX; }
    bool isFlippedY() const { return flippedY; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  protected:
    Sprite() = default;
    RefPtr<Texture> texture;
    RefPtr<SpriteFrame> spriteFrame;
    std::string spriteFrameName;
    Rect textureRect;
    bool rectRotated = false;
    Vec2 frameOffset;
    bool flippedX = false, flippedY = false;
};

} // namespace eng
