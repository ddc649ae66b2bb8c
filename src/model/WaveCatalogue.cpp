/*
 * Builds a mode's level list by running a few counters through a repeating cycle of seven kinds.
 * For each level cycleWave makes the base record, the Easy rules adjust it, kindOf reads the kind
 * off the resulting traits and makeBoss reshapes every eighth one; the last level comes from
 * lastWave instead. Health and gold grow at the end of a cycle, so the levels must be generated in
 * order. The colour and name lookups only read a finished record.
 */
#include "model/WaveCatalogue.h"

namespace {

// Products with a fractional factor are single-precision and truncated toward zero; the level
// check values depend on it (20 x 1.8f is 36, in double it would be 35).
int scaled(int value, float factor) {
    return static_cast<int>(static_cast<float>(value) * factor);
}

constexpr float NORMAL_SPEED = 108;
constexpr float NORMAL_INTERVAL = 0.8f;
constexpr int CYCLE = 7;      // levels of one cycle of kinds
constexpr int BOSS_EVERY = 8; // every eighth level is a boss

Wave placeholderWave() {
    Wave wave;
    wave.kind = WAVE_NORMAL;
    wave.count = 10;
    wave.gold = 1;
    wave.health = 1;
    wave.speed = 1;
    wave.spawn = 1;
    wave.interval = 1;
    return wave;
}

Wave startWave(int gold) {
    Wave wave;
    wave.kind = WAVE_NORMAL;
    wave.count = 10;
    wave.gold = gold;
    wave.speed = NORMAL_SPEED;
    wave.spawn = 1;
    wave.interval = NORMAL_INTERVAL;
    return wave;
}

// The record of cycle position p before the per-mode rules.
Wave cycleWave(int p, int mode, int gold, int health) {
    Wave wave = startWave(gold);
    switch (p) {
    case 0:
        wave.health = health;
        break;
    case 1:
        wave.health = scaled(health, 1.33f);
        break;
    case 2:
        wave.health = scaled(health, 1.5f);
        wave.interval = 0.2f;
        break;
    case 3:
        wave.health = scaled(health, 1.66f);
        wave.immune = true;
        break;
    case 4:
        wave.health = scaled(health, 1.8f);
        wave.speed = 162;
        break;
    case 5:
        wave.count = 4;
        // The product is truncated: a base gold of 1 pays 2 per creep, and 2 pays 5.
        wave.gold = scaled(gold, 2.5f);
        wave.health = health * 3;
        wave.spawn = mode == 3 ? 3 : 2;
        break;
    default:
        wave.health = health * 2;
        wave.flying = true;
        break;
    }
    return wave;
}

// Later rules override earlier ones.
int kindOf(const Wave& wave) {
    // cycleWave gives a record at most one of the traits tested here, so for its waves no two
    // tests compete.
    int kind = WAVE_NORMAL;
    if (wave.immune) {
        kind = WAVE_IMMUNE;
    }
    if (wave.flying) {
        kind = WAVE_FLYING;
    }
    if (wave.speed > NORMAL_SPEED) {
        kind = WAVE_FAST;
    }
    if (wave.interval < NORMAL_INTERVAL) {
        kind = WAVE_GROUP;
    }
    if (wave.spawn > 1) {
        kind = WAVE_SPAWN;
    }
    return kind;
}

void makeBoss(Wave& wave, int gold) {
    // Only the fast kind's 162 exceeds 135 and is held there; the usual 108 drops to 86.5. The
    // group branch below puts 108 back.
    wave.speed = wave.speed > 135 ? 135 : 86.5f;
    if (wave.interval < NORMAL_INTERVAL) {
        wave.count = 3;
        wave.gold = gold * 6;
        wave.health *= 5;
        wave.speed = NORMAL_SPEED;
    } else if (wave.spawn == 1) {
        wave.count = 1;
        wave.gold = gold * 20;
        wave.health *= 12;
    } else {
        wave.count = 1;
        wave.gold = gold * 20;
        wave.health *= 3;
    }
}

Wave lastWave(int mode, int gold, int health) {
    Wave wave = startWave(gold);
    wave.count = 30;
    // In Medium the health has grown from 20 to 4936 by then, which gives 3796 here.
    wave.health = static_cast<int>(static_cast<float>(health) / 1.3f);
    wave.immune = mode != 2;
    return wave;
}

} // namespace

std::vector<Wave> WaveCatalogue::generate(int mode) {
    std::vector<Wave> waves;
    if (mode == 0) {
        waves.assign(PREVIEW_LEVELS, placeholderWave());
        return waves;
    }
    if (mode < 1 || mode > 3) {
        return waves;
    }
    int gold = 1;
    int health = mode == 3 ? 30 : 20;
    const float growth = 2.2f;
    int position = 0;  // place in the cycle of seven kinds
    int sinceBoss = 0; // levels since the last boss
    waves.reserve(LEVELS);
    for (int level = 0; level < LEVELS; ++level) {
        // Index 49 follows exactly seven full cycles, so the base gold has risen from 1 to 8.
        if (level == LEVELS - 1) {
            waves.push_back(lastWave(mode, gold, health));
            break;
        }
        int p = position++;
        ++sinceBoss;
        Wave wave = cycleWave(p, mode, gold, health);
        if (mode == 1 && level <= 7) {
            // Easy starts with plain creeps only.
            wave.flying = false;
            wave.immune = false;
            wave.speed = NORMAL_SPEED;
            wave.interval = NORMAL_INTERVAL;
            wave.spawn = 1;
            // Undoes the count of 4 from cycle position 5; that position's tripled health and
            // higher gold stay.
            wave.count = 10;
        }
        if (mode == 1) {
            wave.gold = scaled(wave.gold, 1.5f);
            if (wave.flying) {
                // The flying wave at index 6 was made plain above, so the halving first takes
                // effect at index 13.
                wave.health /= 2;
            }
        }
        // The cycle's growth applies from the next level on; this record keeps the old numbers.
        if (position == CYCLE) {
            // The truncated result feeds the next cycle: 20 becomes 44, then 96 (from 96.8), then
            // 211.
            health = scaled(health, growth);
            position = 0;
            gold += 1;
        }
        wave.kind = kindOf(wave);
        // Eight against a cycle of seven moves the boss on by one kind each time: indices 7, 15
        // and 23 fall on positions 0, 1 and 2.
        if (sinceBoss == BOSS_EVERY) {
            sinceBoss = 0;
            // Boss pay is worked out from the base gold, replacing the wave's own, so Easy's
            // factor of 1.5 does not reach it.
            makeBoss(wave, gold);
        }
        waves.push_back(wave);
    }
    return waves;
}

eng::Color3B WaveCatalogue::getColor(const Wave& wave) {
    switch (wave.kind) {
    case WAVE_GROUP:
        return {102, 153, 204};
    case WAVE_IMMUNE:
        return {153, 102, 153};
    case WAVE_FAST:
        return {204, 153, 153};
    case WAVE_SPAWN:
        return {102, 153, 102};
    case WAVE_FLYING:
        return {152, 152, 85};
    default:
        return {102, 102, 102};
    }
}

std::string WaveCatalogue::getName(const Wave& wave) {
    // The count is tested before the kind, so a boss is named Boss while getColor still gives it
    // the colour of its kind.
    if (wave.count <= 3) {
        return "Boss";
    }
    switch (wave.kind) {
    case WAVE_GROUP:
        return "Group";
    case WAVE_IMMUNE:
        return "Immune";
    case WAVE_FAST:
        return "Fast";
    case WAVE_SPAWN:
        return "Spawn";
    case WAVE_FLYING:
        return "Flying";
    default:
        return "Normal";
    }
}
