#pragma once
// The desktop host's fast-forward sign: a small "2×" or "4×" badge in the strip of desk below
// the board's left end, where it covers neither the board nor a panel in either layout; hidden at
// 1×. It lives in the game scene (which owns it) once that scene shows.

#include <string>

class GameHost;
class GameLayer;
namespace eng {
class DrawNode;
class Label;
class Node;
} // namespace eng

class SpeedBadge {
  public:
    explicit SpeedBadge(GameHost& host) : host(host) {}
    // Shows the speed (simulation steps per drawn frame) from the next frame on; changes nothing
    // when it is already shown (an idle screen stays idle). Before the game screen exists it waits.
    void show(int speed);
    // The badge node, or none before the game screen; for tests.
    eng::Node* getNode() const { return badge; }
    static std::string textFor(int speed);

  private:
    bool attach(GameLayer* layer);
    GameHost& host;
    eng::Node* badge = nullptr; // owned by the scene graph
    eng::Label* label = nullptr;
    int shown = 1;
};
