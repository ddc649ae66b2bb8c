#pragma once
// "Not enough gold": a short note where the player reached for a tower they cannot pay for,
// beside the palette button or over the finger on the board. It holds for a moment, fades, and is
// then hidden and left alone, so a resting screen is not redrawn. A label node of the game layer.

#include "engine/Node.h"

namespace eng {
class DrawNode;
class Label;
} // namespace eng

class GoldNote : public eng::Node {
  public:
    static constexpr float HOLD = 1.0f; // seconds at full strength
    static constexpr float FADE = 0.6f; // seconds to fade out after that
    static constexpr const char* TEXT = "Not enough gold";

    // None when set-up fails (a missing font).
    static GoldNote* create();
    // Shows the note centred at p (layer coordinates), kept inside area; restarts it if shown.
    void showAt(const eng::Vec2& p, const eng::Rect& area);
    void update(float dt) override;

    bool isShowing() const { return isVisible(); }
    float getAge() const { return age; }

  private:
    GoldNote() = default;
    bool initNote();
    void setStrength(uint8_t opacity);
    eng::Label* label = nullptr;   // child
    eng::DrawNode* back = nullptr; // child
    float age = 0;
};
