#pragma once
// The quit confirmation: a translucent black veil over the whole screen with a small framed
// question. Yes ends the application (settings and best scores are already stored); No removes
// the dialog and leaves whatever is below untouched. The caller adds it to the scene level.

#include "engine/Scene.h"

#include "dialogs/Dialog.h"

namespace eng {
class Sprite;
}

class PopupQuit : public DialogLayer<eng::LayerColor> {
  public:
    // position: where the centre of the small background goes, in world coordinates.
    static PopupQuit* create(const eng::Vec2& position);

    void menuYesCallback(eng::Ref* sender);
    void menuNoCallback(eng::Ref* sender);

    eng::Sprite* getBackground() const override { return background; }

  private:
    explicit PopupQuit(const eng::Vec2& position) : centre(position) {}
    bool init() override;

    eng::Vec2 centre;                  // world coordinates
    eng::Sprite* background = nullptr; // owned by the scene graph
};
