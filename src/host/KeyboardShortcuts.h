#pragma once
// Keyboard shortcuts of the window and the page. Every key presses an on-screen button with a
// tap of its own (a separate touch, so it never disturbs a drag with the mouse), so a key does
// exactly what the button does and an open dialog blocks it the same way:
//   Space  Play / Pause          N    Next Level         1-6  palette tower
//   Esc    close button of the topmost dialog, or Pause while the game runs
//   F11    fullscreen on and off F    fast forward 1x, 2x, 4x (the desk's speed button)
//   R      keep the creeps' current routes drawn on the board, or stop (the desk's routes
//          button: a view of the board, so an open dialog does not block it)

#include "engine/Backend.h"
#include "engine/Types.h"

class DeskControls;
class GameHost;

class KeyboardShortcuts {
  public:
    KeyboardShortcuts(GameHost& host, DeskControls& controls) : host(host), controls(controls) {}
    void onKey(eng::HostKey key);

    // Where a key taps, in game-layer design units, for the screen type the game laid out.
    static eng::Vec2 playPausePoint(int screenType);
    static eng::Vec2 nextLevelPoint(int screenType);
    static eng::Vec2 palettePoint(int screenType, int type);
    // The standard dialog frame's close button (the frame sits at (90, 90) in the game layer).
    static eng::Vec2 dialogClosePoint();

  private:
    void tap(const eng::Vec2& designPoint);
    void escape();
    GameHost& host;
    DeskControls& controls;
    bool fullscreen = false;
    int nextTouch = 0;
};
