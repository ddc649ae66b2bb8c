#pragma once
// The play field: a node placed by the game layer at (45, 45), whose drawing is clipped to the
// walled area widened by one cell to the left and at the top. It owns the grid maps of the
// current game (one per entry line), the queue of waves being released, the entity registry and
// the system manager. Each frame, unless paused, it steps the systems and then releases creeps;
// after every change of the maze it re-runs the route search from every creep-holding cell and
// every entry cell, which is also how a blocking tower is refused. Board coordinates: the origin
// is the bottom-left corner of the outer wall ring, cell (r, c) has its centre at
// (45c - 22.5, 45r - 22.5).

#include <functional>
#include <memory>
#include <vector>

#include "engine/ClippingNode.h"
#include "engine/Types.h"
#include "model/MapCell.h"
#include "model/PointInt.h"
#include "model/WaveQueue.h"

namespace eng {
class ByteReader;
class ByteWriter;
class DrawNode;
class Sprite;
class Touch;
} // namespace eng

class Entity;
class EntityManager;
class SystemManager;

class Board : public eng::ClippingNode {
  public:
    static const eng::Size cellSize;     // one grid cell, design units
    static const eng::Color4F wallColor; // pale yellow at half opacity

    // Stores both callbacks (copied into every creep) and sets the board up; none if set-up fails.
    static Board* create(std::function<void(int)> rewardCallback, std::function<void()> escapeCallback);
    ~Board() override;
    bool init() override;

    // Starts a new game in mode (1 Easy: one line; 2 Medium, 3 Hard: two) from any state: every
    // entity goes, the maps are rebuilt and wave 0 is queued. Returns the first nextLevel's result.
    bool initGame(int mode);
    // Queues the next level's wave; false (nothing changes) once every wave has been queued.
    bool nextLevel();
    // Number of waves queued in this game: 0 before the first game, 1 right after initGame.
    int getLevel() const { return level; }
    EntityManager* getEntityManager() const { return entityManager.get(); }
    // Re-runs the route search of every line from every creep-holding interior cell, then from
    // every entry cell; false at the first failing search (routes written before it stay).
    [[nodiscard]] bool updatePath();
    // Called after every successful updatePath; nothing is drawn for routes.
    void updateArrow();
    // Entities carrying a WaveComponent: every creep on or entering the board.
    int getNumCreep() const;
    // True when no queued wave has a creep left to release (also before the first game).
    bool hasNothingToRelease() const;

    // The frame step: nothing while paused; otherwise the systems, then the wave queue.
    void update(float dt) override;

    // The entity a touch at p (game-layer coordinates, inside the buildable interior) selects, or
    // -1: the nearest entity, limited to 45 units on a walkable cell that holds no creep.
    int checkTouchBegan(eng::Vec2 p) const;
    // Whether the 2 x 2 footprint anchored at (row, col) is free of walls, towers and ground
    // creeps in every map; routes are not considered. Callers clamp the anchor to rows 2-22 and
    // columns 2-26; a footprint reaching off the grid is refused.
    [[nodiscard]] bool checkValidity(int row, int col) const;
    // Builds a tower of type 0-5 anchored at (row, col) unless the footprint is taken or the tower
    // would leave a creep or an entry cell without a route; on refusal the four cells are free again.
    [[nodiscard]] bool addWeapon(int type, int row, int col);
    // Frees the tower's footprint, removes it and re-routes the creeps. tower must carry a
    // TowerComponent.
    void removeWeapon(Entity* tower);

    // Redraws the walls: the closed ring for mode 0 (or any unknown mode), the openings of line 0
    // for Easy, and of both lines for Medium and Hard, with the in and out markers of each opening.
    void drawWall(int mode);
    // The board's part of the snapshot, into the render target that is active: the walls and the
    // towers within 440 units of the touch, each at its on-screen transform of the last frame.
    void renderToTexture(eng::Touch* touch);

    // The map of entry line 0 or 1; none before the first game, for line 1 in Easy, or for any
    // other line.
    MapCell** getMap(int line) const;
    int getNumLines() const { return numLines; }
    // 0 before any game, 1 Easy, 2 Medium, 3 Hard.
    int getMode() const { return mode; }
    const std::vector<WaveQueue>& getWaveQueue() const { return waveQueue; }
    eng::DrawNode* getWallNode() const { return wallNode; }

    // The game in progress for a saved game: mode, level, the wave queue with its timers, the
    // maps and every entity. Only for a board with a game (mode 1 to 3).
    void saveGame(eng::ByteWriter& out) const;
    // Puts back a game saveGame wrote, in place of whatever the board holds, without routing
    // anything again (the saved routes are the ones creeps follow). A record that is not a game
    // this board could have reached (a tower off the grid or on open cells, a count that is not
    // the creeps', a route through a wall or into nowhere, ...) fails the reader with the reason
    // and leaves the board as before its first game.
    void restoreGame(eng::ByteReader& in);
    // Back to the state before the first game: no entities, no maps, the closed wall ring.
    void clearGame();

  private:
    Board(std::function<void(int)> rewardCallback, std::function<void()> escapeCallback);
    void releaseWaves(float dt);
    void releaseCreep(const WaveQueue& entry, int line);
    // Sets the four footprint cells to value in every map.
    void markFootprint(int row, int col, int value);
    // The checks of restoreGame once everything is read back; false with the reason in the reader.
    bool checkRestoredMaps(eng::ByteReader& in) const;
    bool checkRoute(eng::ByteReader& in, int line, PointInt start) const;

    MapCell** maps[2] = {nullptr, nullptr}; // owned; maps[1] is none with one line
    std::vector<WaveQueue> waveQueue;       // oldest first
    int numLines = 1;
    int mode = 0;
    int level = 0;
    std::unique_ptr<EntityManager> entityManager;
    std::unique_ptr<SystemManager> systemManager;
    eng::DrawNode* wallNode = nullptr; // child of the board
    std::function<void(int)> rewardCallback;
    std::function<void()> escapeCallback;
};
