#pragma once
// The desktop window's frame loop: polls events, runs a frame when the animation interval has
// passed (frame time = the real time since the last frame), draws and presents it when the
// picture changed, and sleeps in between.

class GameHost;

// Runs until the window closes, the game ends or a stop signal arrives; returns the exit status
// (0, or 128 + the signal).
int runWindowLoop(GameHost& host);
