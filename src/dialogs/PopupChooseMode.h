#pragma once
// The difficulty chooser: the first thing over the game screen and the way into every new game.
// It reports the chosen mode (1 Easy, 2 Medium, 3 Hard) to its callback and removes itself; it
// cannot be dismissed otherwise. The game layer adds it at (90, 90).

#include <functional>

#include "engine/Scene.h"

#include "dialogs/Dialog.h"

namespace eng {
class Sprite;
}

class PopupChooseMode : public DialogLayer<eng::Layer> {
  public:
    using ModeCallback = std::function<void(int mode)>;

    // None when set-up fails.
    static PopupChooseMode* create(const ModeCallback& callback);

    void menuEasyCallback(eng::Ref* sender);
    void menuMediumCallback(eng::Ref* sender);
    void menuHardCallback(eng::Ref* sender);

    eng::Sprite* getBackground() const override { return background; }

  private:
    explicit PopupChooseMode(const ModeCallback& callback) : modeCallback(callback) {}
    bool init() override;
    // Click, callback, then removal: the receiver may build the new game while this is attached.
    void choose(int mode);

    ModeCallback modeCallback;
    eng::Sprite* background = nullptr; // owned by the scene graph
};
