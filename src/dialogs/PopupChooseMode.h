#pragma once
// The difficulty chooser: the first thing over the game screen and the way into every new game.
// It reports the chosen mode (1 Easy, 2 Medium, 3 Hard) to its callback and removes itself. Opened
// over a game still in progress it also has a close button, which gives up the choice and tells
// its back callback; otherwise it cannot be dismissed. Each mode shows its stored best score.
// The game layer adds it at (90, 90).

#include <functional>

#include "engine/Scene.h"

#include "dialogs/Dialog.h"

namespace eng {
class Sprite;
}

class PopupChooseMode : public DialogLayer<eng::Layer> {
  public:
    using ModeCallback = std::function<void(int mode)>;
    using BackCallback = std::function<void()>;

    // None when set-up fails. With a back callback the dialog can be closed without a choice.
    static PopupChooseMode* create(const ModeCallback& callback, const BackCallback& back = nullptr);

    void menuEasyCallback(eng::Ref* sender);
    void menuMediumCallback(eng::Ref* sender);
    void menuHardCallback(eng::Ref* sender);
    // The close button, there only with a back callback.
    void menuCloseCallback(eng::Ref* sender);
    bool canGoBack() const { return static_cast<bool>(backCallback); }

    eng::Sprite* getBackground() const override { return background; }
    // Escape goes back to the game in progress, as the close button does, when there is one.
    bool canClose() const override { return canGoBack(); }
    void close() override { menuCloseCallback(nullptr); }
    // The best-score lines and the close button.
    eng::Node* getExtras() const { return extras; }

  private:
    PopupChooseMode(const ModeCallback& callback, const BackCallback& back)
        : modeCallback(callback), backCallback(back) {}
    bool init() override;
    // Click, callback, then removal: the receiver may build the new game while this is attached.
    void choose(int mode);

    ModeCallback modeCallback;
    BackCallback backCallback;
    eng::Sprite* background = nullptr; // owned by the scene graph
    eng::Node* extras = nullptr;       // owned by the scene graph
};
