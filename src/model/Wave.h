#pragma once
// One level's creeps, as the wave catalogue generates them. Stored by value: every creep keeps
// its own copy.

enum WaveKind {
    WAVE_NORMAL = 0,
    WAVE_GROUP = 1,
    WAVE_IMMUNE = 2,
    WAVE_FAST = 3,
    WAVE_SPAWN = 4,
    WAVE_FLYING = 5,
};

struct Wave {
    int kind = WAVE_NORMAL;
    int count = 0;       // creeps in the wave; 3 or fewer makes a boss wave
    int gold = 0;        // paid for killing one creep
    int health = 0;      // of one creep
    float speed = 0;     // pixels per second
    bool flying = false; // decides kind 5
    bool immune = false; // decides kind 2
    int spawn = 1;       // creeps one creep splits into when killed; 1 does not split
    float interval = 0;  // seconds between two creeps entering the grid
};
