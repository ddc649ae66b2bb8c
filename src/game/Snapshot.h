#pragma once
// The view beside the board that shows, while a new tower is dragged over the grid, the part of
// the screen under the finger at screen scale: walls, nearby towers, the footprint frame and the
// ghost. The game layer renders that picture into a full-screen render target and hands it over;
// this node only frames it under the title "Snapshot" and crops it around the finger.

#include "engine/Scene.h"
#include "engine/Types.h"

namespace eng {
class DrawNode;
class Label;
class RenderTexture;
} // namespace eng

class Snapshot : public eng::Layer {
  public:
    // None when set-up fails.
    static Snapshot* create();
    bool init() override;

    // Shows rt instead of the render target shown so far (which leaves the view); none shows nothing.
    void setRenderTexture(eng::RenderTexture* rt);
    // p: the touch location in screen points. Crops the picture to the viewport-sized area
    // centred on p; near the screen's edge the rectangle reaches past the picture.
    void update(const eng::Vec2& p);
    using eng::Layer::update;

    // The crop rectangle of the last update, in pixels of the render target (y from its bottom).
    const eng::Rect& getCropRect() const { return cropRect; }
    eng::RenderTexture* getRenderTexture() const { return renderTexture; }
    eng::Node* getContent() const { return content; }
    eng::Label* getTitle() const { return title; }
    // The viewport size in the snapshot's own design units (zero on an unknown screen type).
    const eng::Size& getViewportSize() const { return viewport; }

  private:
    Snapshot() = default;

    eng::DrawNode* background = nullptr;         // title bar and viewport; owned by the scene graph
    eng::Node* content = nullptr;                // scaled by 1 / factor; holds the render target
    eng::Label* title = nullptr;                 // none when the font is missing
    eng::RenderTexture* renderTexture = nullptr; // child of content
    eng::Size viewport;
    eng::Vec2 cropOffset; // half the viewport
    eng::Rect cropRect;
};
