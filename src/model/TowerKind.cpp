/*
 * Holds one constant row per tower type and answers two lookups on it: a row by type number, and
 * the first type number with a given way of firing. A type number is simply a row's position, so
 * moving a row renumbers its type and parts it from its statistics in TowerCatalogue.
 */
#include "model/TowerKind.h"

#include <cassert>

namespace {

// Values are matched to the fields by position. For a gun or swarm row, reload times ticks gives
// the time per shot: Pellet 0.45 * 3 = 1.35 seconds, Swarm 0.5 * 2 = 1 second. In the Bash row the
// two are separate times, a 0.2 second flash and 1.8 seconds between strikes.
const TowerKind KINDS[TowerKind::TYPES] = {
    {"Pellet Tower", "Sniper Tower", 2, "weapon1.png", "bullet_1.png", "weapon1_big.png", TowerFiring::GUN, 1,
     true, 0.45f, 3, 0, "sound/sound_16.mp3", "Slow", "icon_speed_slow.png", "Pellet Tower",
     "Cheap tower that fires pellets.", "Can upgrade into a long range Sniper Tower."},
    {"Squirt Tower", "Typhoon Tower", 2, "weapon2.png", "bullet_2.png", "weapon2_big.png", TowerFiring::GUN,
     1, true, 0.35f, 1, 1, "sound/sound_9.mp3", "Fast", "icon_speed_fast.png", "Squirt Tower",
     "Quick firing tower that upgrades well.", "When upgraded this tower becomes very damaging."},
    {"Dart Tower", "ICBM Tower", 0, "weapon3.png", "bullet_3.png", "weapon3_big.png", TowerFiring::GUN, 1,
     true, 1.3f, 1, 2, "sound/sound_13.mp3", "Slow", "icon_speed_slow.png", " Dart Tower",
     "Slow firing tower that damages an area on the ground.",
     "Can hit multiple creeps if they are close together."},
    {"Swarm Tower", "Storm Tower", 1, "weapon4.png", "bullet_4.png", "weapon4_big.png", TowerFiring::SWARM, 4,
     false, 0.5f, 2.0f, 0, "sound/sound_1.mp3", "Normal", "icon_speed_normal.png", " Swarm Tower",
     "Anti-air tower that fires 4 missiles at a time.",
     // Broken by hand to stay inside the guide's frame, and so that no line is left with a single word.
     "Only hits flying creeps, but is very good\n\nat damaging them."},
    {"Frost Tower", "Blizzard Tower", 2, "weapon5.png", "bullet_5.png", "weapon5_big.png", TowerFiring::GUN,
     1, true, 0.45f, 3, 0, "sound/sound_15.mp3", "Slow", "icon_speed_slow.png", " Frost Tower",
     "This tower freezes creeps to slow them down.",
     "Creeps hit by this tower get their movement speed\n\nreduced for a short period. Can hit multiple\n\n"
     "creeps at once."},
    {"Bash Tower", "Quake Tower", 0, "weapon6.png", "bullet_6.png", "weapon6_big.png", TowerFiring::BASH, 1,
     false, 0.2f, 1.8f, 0, "sound/sound_8.mp3", "Slow", "icon_speed_slow.png", "Bash Tower",
     "Damages the ground around it, plus a chance to stun.",
     "Any creep this tower hits has a chance to become\n\nstunned and not move for a short period."},
};

} // namespace

// The reference points into the static table, so callers need not copy or free it. The range check
// is an assert and disappears when NDEBUG is defined.
const TowerKind& TowerKind::of(int type) {
    assert(isType(type));
    return KINDS[type];
}

// Scans upwards, so the lowest type wins when several share a firing: GUN gives 0, SWARM 3, BASH
// 5.
int TowerKind::firstFiring(TowerFiring firing) {
    for (int type = 0; type < TYPES; ++type) {
        if (KINDS[type].firing == firing) {
            return type;
        }
    }
    // Not a valid row number, so check for it before calling of().
    return -1;
}
