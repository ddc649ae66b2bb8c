#pragma once
// The line `veltrane --headless --autoplay MODE` prints when the game ends.

#include <string>

#include "autoplay/AutoPlayer.h"

// {"result", "mode", "score", "level", "lives", "frames", "seconds", "wallSeconds", "playerSeconds"}.
std::string autoplaySummaryJson(const AutoPlayer::Summary& summary);
