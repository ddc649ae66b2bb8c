#pragma once
// Keyboard shortcuts of the window and the page. Every key but Esc presses an on-screen button
// with a tap of its own (a separate touch, so it never disturbs a drag with the mouse), so a key
// does exactly what the button does and an open dialog blocks it the same way; Esc is the topmost
// dialog's own:
//   Space  Play / Pause          N    Next Level         1-6  palette tower
//   Esc    the topmost dialog's close action (when it shows one), or Pause while the game runs
//   F11    fullscreen on and off (remembered for the next start)
//   F      fast forward 1x, 2x, 4x (the desk's speed button)
//   R      keep the creeps' current routes drawn on the board, or stop (the desk's routes
//          button: a view of the board, so an open dialog does not block it)

#include "engine/Backend.h"
#include "engine/Types.h"

class DeskControls;
class GameHost;
class GameLayer;

class KeyboardShortcuts {
  public:
    KeyboardShortcuts(GameHost& host, DeskControls& controls) : host(host), controls(controls) {}
    void onKey(eng::HostKey key);

    // Where a key taps, in layer's design units: where its button or palette tile (of tower type
    // 0 to 5) stands, as the layer laid it out for its screen type.
    static eng::Vec2 playPausePoint(const GameLayer& layer);
    static eng::Vec2 nextLevelPoint(const GameLayer& layer);
    static eng::Vec2 palettePoint(const GameLayer& layer, int type);

  private:
    void tap(const eng::Vec2& designPoint);
    void escape();
    GameHost& host;
    DeskControls& controls;
    int nextTouch = 0;
};
