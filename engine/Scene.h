#pragma once
// Scene and layers. A Scene is the root of what the director draws; Layer is a full-screen node
// (content size = visible size); LayerColor also fills itself with a solid colour.

#include "engine/Node.h"

namespace eng {

class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
};

class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;
};

class LayerColor : public Layer {
  public:
    static LayerColor* create(const Color4B& color);
    // Full-screen colour layer (content size = visible size).
    virtual bool initWithColor(const Color4B& color);
    void draw(Renderer& renderer, const AffineTransform& transform) override;
};

} // namespace eng
