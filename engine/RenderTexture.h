#pragma once
// An offscreen render target of a pixel size, shown through its sprite. Between beginWithClear and
// end, drawing goes into the target (e.g. Node::drawWithLastTransform), not onto the screen.

#include "engine/Node.h"

namespace eng {

class Sprite;
class Texture;

class RenderTexture : public Node {
public:
    // none when the target cannot be made
    static RenderTexture* create(int pixelsWide, int pixelsHigh);
    ~RenderTexture() override;
    // Channels 0..1.
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // The sprite that shows the target; it is drawn when the render texture is visited.
    Sprite* getSprite() const { return sprite; }
    Texture* getTexture() const { return texture; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

private:
    RenderTexture() = default;
    Sprite* sprite = nullptr;   // retained
    Texture* texture = nullptr; // retained
    bool drawing = false;
};

} // namespace eng
