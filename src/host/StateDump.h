#pragma once
// The driver's `dump`: one JSON object describing the game as it stands. A field whose part of
// the game does not exist yet is absent. Sounds, log lines and platform calls are those since the
// previous dump.

#include <string>

class GameHost;

std::string buildStateDump(GameHost& host);
