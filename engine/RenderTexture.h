#pragma once
// An offscreen render target of a pixel size, shown through its sprite. Between beginWithClear and
// end, drawing goes into the target (e.g. Node::drawWithLastTransform), not onto the screen: what
// was queued before is drawn first, the target is cleared, and end draws into it at once. World
// points map to the target as to the screen (one point per content-scale pixels, origin at world
// (0, 0)), but the target's first pixel row is world y = 0, so the picture is stored upside down:
// its sprite shows it the right way up when flipped vertically (setFlippedY(true)), and a texture
// rectangle's y counts from the picture's bottom edge. The sprite is centred on the node's origin
// (anchor 0.5) and the node's content size is the target's size in points.

#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace eng {

class Sprite;
class Texture;

class RenderTexture : public Node {
  public:
    // none when the target cannot be made
    static RenderTexture* create(int pixelsWide, int pixelsHigh);
    ~RenderTexture() override;
    // Channels 0..1. A second begin before end is ignored.
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // The sprite that shows the target; it is drawn when the render texture is visited.
    Sprite* getSprite() const { return sprite.get(); }
    Texture* getTexture() const { return texture.get(); }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

  private:
    RenderTexture() = default;
    bool initWithTarget(Texture* target);
    RefPtr<Sprite> sprite;
    RefPtr<Texture> texture;
    bool drawing = false;
};

} // namespace eng
