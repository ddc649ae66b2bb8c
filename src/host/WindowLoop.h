#pragma once
// The desktop window's frame loop: polls events, draws a frame when the animation interval has
// passed (frame time = the real time since the last frame), presents, and sleeps in between.

class GameHost;

// Runs until the window closes or the game ends; returns the exit status.
int runWindowLoop(GameHost& host);
