#pragma once
// What a player looking at the game screen can know, read without changing anything: the top
// bar's figures, the board's level and routes, where the towers stand and how far they are
// raised, where the creeps are, and where the buttons and the palette lie. Plain values only, so
// a reader of the game (the built-in player) needs none of the entity system's headers.

#include <vector>

#include "engine/Types.h"
#include "model/PointInt.h"

namespace eng {
class MenuItem;
} // namespace eng

class GameLayer;

class GameView {
  public:
    struct Tower {
        int id = -1;
        int type = 0;
        int level = 0;
        PointInt anchor;         // lower-left cell of its footprint
        bool upgrading = false;  // being raised: it does not shoot
        double upgradeDelay = 0; // seconds the upgrade in progress takes
    };
    // Everything on the board with a sprite that is not a tower: creeps, shots, effects.
    struct Mover {
        int id = -1;
        eng::Vec2 at;       // sprite position, board coordinates
        bool creep = false; // has health
        bool flying = false;
        int health = 0;
        bool escaped = false; // reached its exit; removed at the next health step
    };

    explicit GameView(const GameLayer* layer) : layer(layer) {}

    // Where the board's origin lies in the layer's design units, and the drop zone for selling.
    static eng::Vec2 padding();
    static eng::Rect sellArea();

    int mode() const;
    int lives() const;
    int gold() const;
    int score() const;
    float countdown() const;
    bool closed() const;
    int weaponSelected() const;
    const eng::Rect& weaponRect(int type) const;
    eng::MenuItem* playButton() const;
    eng::MenuItem* nextLevelButton() const;

    int level() const;
    int lines() const;
    int creepCount() const;
    bool nothingToRelease() const;
    // Whether a tower may be placed with its anchor at the cell now.
    bool canBuild(PointInt anchor) const;
    // Whether a touch at a board point would pick something on the board (a creep, a tower or a
    // busy cell) rather than start a placement.
    bool touchPicks(const eng::Vec2& boardPoint) const;
    // The step a line's ground creeps take from a cell; (0, 0) at the exit or off the route.
    // hasRoute is false while the line has no map.
    bool hasRoute(int line) const;
    PointInt routeStep(int line, PointInt cell) const;

    std::vector<Tower> towers() const;
    std::vector<Mover> movers() const;
    bool anyFlyer() const;

  private:
    const GameLayer* layer;
};
