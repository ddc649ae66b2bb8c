#pragma once
// One entry of the tower catalogue: the statistics of one tower type at one level. Handed out
// by value, so a copy's name can change without touching the catalogue.

#include <string>

struct Tower {
    std::string name; // display name, e.g. "Pellet Tower"
    int cost = 0;     // total price at this level
    int range = 0;    // reach in pixels
    int damage = 0;   // health taken from each creep hit
    int splash = 0;   // radius in pixels of the area hit around the creep aimed at; 0 single target
    int slow = 0;     // percent of speed removed from a creep hit
    int stun = 0;     // percent chance that a creep struck is stunned
    int target = 0;   // 0 ground only, 1 flying only, 2 any
};
