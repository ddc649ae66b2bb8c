#pragma once
// What every modal dialog has, whatever engine layer it is built on: its framed background and its
// close action, which is what Escape takes. A dialog is found on a node by its type (Dialog::of),
// never by a list of names, and DialogStack reads the open ones in the order they are drawn.

#include <string>
#include <vector>

namespace eng {
class Node;
class Sprite;
} // namespace eng

class Dialog {
  public:
    virtual ~Dialog() = default;

    // The dialog a node is, or none (for none or another node).
    static Dialog* of(eng::Node* node);

    virtual eng::Node* getNode() = 0;
    virtual eng::Sprite* getBackground() const = 0;
    // The player can take the close action now (its button is shown). None by default.
    virtual bool canClose() const { return false; }
    // The close action, as its button takes it (click included); called only when canClose().
    virtual void close() {}
    // What Escape does: the close action when the player could take it, else nothing.
    void escape() {
        if (canClose()) {
            close();
        }
    }
};

// The dialogs over a layer as the player sees them stacked: the scene graph's drawing order is the
// stack, so it can never disagree with what is drawn on top and takes the touches.
class DialogStack {
  public:
    // The dialogs over layer, bottom to top: its own children in drawing order, then those its
    // parent draws above it (the quit dialog). Empty for none.
    static std::vector<Dialog*> over(const eng::Node* layer);
    // The topmost of them, or none.
    static Dialog* topOver(const eng::Node* layer);
};

// The engine layer (plain or colour) a dialog is built on, with its Dialog side.
template <typename Base> class DialogLayer : public Base, public Dialog {
  public:
    eng::Node* getNode() override { return this; }
};
