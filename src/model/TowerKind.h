#pragma once
// What makes each of the six tower types what it is, beside its per-level numbers in the
// catalogue: its names, what it aims at, how the factory builds it and how it fires, its shot
// sound, and how the panel and the guide present it. One row per type, read by the catalogue, the
// factories, the systems, the board, the game screen, the panel and the guide; a new tower type is
// a new row here, its catalogue rows, its art and its test rows.

#include <string>

// How a tower type fires, which decides its firing component.
enum class TowerFiring {
    GUN,   // one projectile at a time at one creep
    SWARM, // a volley of missiles at flying creeps
    BASH,  // a strike on every creep around it
};

struct TowerKind {
    static constexpr int TYPES = 6;

    // The row of type 0 to TYPES - 1 (a type outside is a programmer's error).
    static const TowerKind& of(int type);
    // The type numbers of the rows.
    static bool isType(int type) { return type >= 0 && type < TYPES; }
    // The first type that fires so, or -1 when none does.
    static int firstFiring(TowerFiring firing);

    std::string name;        // levels 0 to 4, e.g. "Pellet Tower"
    std::string specialName; // the last level, e.g. "Sniper Tower"
    int target;              // 0 ground only, 1 flying only, 2 any
    std::string turretFrame; // sprite-sheet frame of the turret on the board
    std::string bulletFrame; // of each projectile
    std::string bigFrame;    // of the big picture: palette, dragged tower and guide
    TowerFiring firing;
    int projectiles;   // projectile sprites the factory makes
    bool randomTurret; // the turret starts at a random angle
    float reload;      // seconds per reload tick (gun, swarm), or of a strike's flash (bash)
    float ticks;       // reload ticks per shot (gun, swarm), or seconds between strikes (bash)
    int bulletRotate;  // how a gun's projectile turns in flight: 0 not, 1 spins, 2 faces its way
    std::string shotSound;
    std::string speedText; // the panel's speed row: "Slow", "Normal" or "Fast"
    std::string speedIcon; // and its icon frame
    // The guide's page; texts as the game has always shown them, odd spaces included.
    std::string guideName;
    std::string guideDescription;
    std::string guideNote; // "\n\n" breaks a line, leaving an empty one between
};
