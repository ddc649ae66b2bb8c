#pragma once
// The controls in the strip of desk below the board's left end, for a finger or the mouse in both
// hosts: the speed button shows the fast-forward speed (1×, 2×, 4×; the simulation runs that many
// steps per drawn frame) and a tap moves it on; the routes button keeps the creeps' current routes
// drawn on the board, or stops. They lie above every dialog (the speed applies to whatever is on
// the screen, and the routes are a view of the board, not a command a dialog should block) and
// cover neither the board nor a panel in either layout. The keyboard's F and R do the same.

#include <string>

#include "engine/Types.h"

class GameHost;
class GameLayer;
namespace eng {
class DrawNode;
class Label;
class Node;
} // namespace eng

class DeskControls {
  public:
    explicit DeskControls(GameHost& host) : host(host) {}
    // Once a frame: builds the controls when the game screen first shows and then shows what
    // changed. An unchanged state changes nothing on the screen (an idle screen stays idle).
    void update();
    // Simulation steps per drawn frame: 1, 2 or 4.
    int getSpeed() const { return speed; }
    // 1×, 2×, 4×, then 1× again.
    void cycleSpeed();
    // Routes kept drawn on the board, or no longer; nothing before the game screen exists.
    void toggleRoutes();

    // The two buttons (none before the game screen) and where a tap presses them, in screen
    // points; for tests and the page's scripted input.
    eng::Node* getSpeedButton() const { return speedButton; }
    eng::Node* getRoutesButton() const { return routesButton; }
    eng::Rect speedTapArea() const { return tapArea(speedButton); }
    eng::Rect routesTapArea() const { return tapArea(routesButton); }
    static std::string speedText(int speed);

  private:
    bool attach(GameLayer* layer);
    void showRoutes(bool kept);
    eng::Rect tapArea(const eng::Node* button) const;

    GameHost& host;
    int speed = 1;
    eng::Node* panel = nullptr; // owned by the scene graph
    eng::Node* speedButton = nullptr;
    eng::Node* routesButton = nullptr;
    eng::Label* speedLabel = nullptr;
    eng::DrawNode* routesMark = nullptr;
    float buttonHigh = 0; // screen points
    float stripHigh = 0;  // the desk strip's height, screen points
    int shownSpeed = 0;   // what the speed button shows; 0 before it exists
    bool shownRoutes = false;
};
