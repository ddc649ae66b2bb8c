#pragma once
// A player that does anything at any moment: taps buttons of whatever is on the screen, taps and
// drags on the board, the palette, the panel and the sell zone, double-taps towers, and sends the
// app to the background and back, with a finger that may stay down across frames. It only
// touches; it never presses Yes on the quit question (that ends the process's only game).

#include <cstdint>
#include <deque>
#include <random>
#include <set>
#include <string>

#include "engine/Types.h"

class GameHost;
class GameLayer;

class RandomPlayer {
  public:
    RandomPlayer(GameHost& host, uint64_t seed);

    // At most one touch event or life-cycle change, then nothing more; the caller runs the frame.
    void act();

    // The dialog classes seen open so far, and the games started by a chooser or replay.
    const std::set<std::string>& dialogsSeen() const { return seen; }
    // A touch has begun and not yet ended.
    bool isFingerDown() const { return dragMoves > 0; }
    // The app is in the background and comes back on a later step.
    bool isInBackground() const { return backgroundFrames > 0; }
    // The last actions, oldest first, one per line (for a failure message).
    std::string recentActions() const;

  private:
    void startAction(GameLayer* layer);
    void continueDrag(GameLayer* layer);
    void tapItem(GameLayer* layer);
    eng::Vec2 boardPoint();
    eng::Vec2 towerPoint(GameLayer* layer);
    eng::Vec2 palettePoint(GameLayer* layer);
    eng::Vec2 panelPoint(GameLayer* layer);
    eng::Vec2 sellPoint();
    eng::Vec2 anyPoint(GameLayer* layer);
    // A design point for the next touch of a drag: anywhere, mostly on the board.
    eng::Vec2 dragPoint(GameLayer* layer);
    void tap(const eng::Vec2& designPoint);
    void note(const std::string& action);
    int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); }

    GameHost& host;
    std::mt19937_64 random;
    int dragMoves = 0;        // moves left in the drag under way; 0: no finger down
    int backgroundFrames = 0; // frames left in the background
    std::set<std::string> seen;
    std::deque<std::string> journal; // the last actions
    long long steps = 0;
};
