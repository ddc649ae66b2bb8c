#pragma once
// The game's sound effects by what they mean (each tower type's shot is in its TowerKind row).
// Strings made once, so playing one on a busy frame allocates nothing.

#include <string>

namespace sounds {

inline const std::string CLICK = "sound/sound_20.mp3";          // every dialog button, Play and Pause
inline const std::string BUILD = "sound/sound_7.mp3";           // a tower placed
inline const std::string BUILD_REFUSED = "sound/sound_4.mp3";   // a placement the board refused
inline const std::string SELL = "sound/sound_14.mp3";           // a tower sold
inline const std::string NEXT_LEVEL = "sound/sound_12.mp3";     // a wave called early
inline const std::string UPGRADE_STARTED = "sound/sound_5.mp3"; // an upgrade paid, its timer runs
inline const std::string UPGRADE_DONE = "sound/sound_6.mp3";    // an upgrade applied
inline const std::string REFUSED = "sound/sound_19.mp3";        // an upgrade the gold does not cover
inline const std::string WIN = "sound/sound_21.mp3";
inline const std::string LOSE = "sound/sound_18.mp3";
inline const std::string CREEP_ESCAPED = "sound/sound_3.mp3";
inline const std::string CREEP_KILLED = "sound/sound_11.mp3";

} // namespace sounds
