#pragma once
// "Level 7" across the board for a moment when a level starts, then faded and hidden. It only
// draws (no touch listener), so it never stands in the player's way, and it sits over the board
// alone, not over the panels. A node of the game layer; it watches the level it is given.

#include "engine/Node.h"

namespace eng {
class Label;
}

class LevelBanner : public eng::Node {
  public:
    static constexpr float HOLD = 1.2f; // seconds at full strength
    static constexpr float FADE = 0.6f;

    // centre: where over the board (layer coordinates). None when set-up fails (a missing font).
    static LevelBanner* create(const eng::Vec2& centre);
    // Called every frame with the board's level: a level other than the last one announced, while
    // the game runs, is announced; a paused game hides a banner still showing. Nothing changes
    // otherwise.
    void follow(int level, bool running);
    void update(float dt) override;
    // A new game: its first level is announced even if the last game was at the same level.
    void newGame();

    bool isShowing() const { return isVisible(); }
    int getAnnounced() const { return announced; }
    const eng::Label* getLabel() const { return label; }

  private:
    LevelBanner() = default;
    bool initBanner(const eng::Vec2& centre);
    void setStrength(uint8_t opacity);

    eng::Label* label = nullptr; // child
    int seen = -1;               // the level last announced
    int announced = 0;           // the level on the banner
    float age = 0;
};
