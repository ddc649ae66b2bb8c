#pragma once
// One level's creeps still waiting to enter the grid; the board keeps one per released level.

struct WaveQueue {
    int remaining = 0;  // releases still to come
    int wave = 0;       // index of the level's record in the wave catalogue
    float timer = 0;    // seconds since the last release
    float interval = 0; // seconds between releases

    WaveQueue() = default;
    WaveQueue(int remaining_, int wave_, float interval_)
        : remaining(remaining_), wave(wave_), timer(0), interval(interval_) {}
};
