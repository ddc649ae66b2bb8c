#pragma once
// The board's grid maps and wave queue in the driver's dump. Scripts and tests read this text, so
// its layout stays as it is: compact arrays, no spaces.

#include <vector>

class Board;
class JsonWriter;
struct MapCell;
struct WaveQueue;

// One map per entry line in play, in line order: [] before the first game.
void writeMaps(JsonWriter& json, const Board& board);
// 26 rows of 30 cells, each [value, dir row, dir col, count].
void writeMap(JsonWriter& json, MapCell* const* map);
// [{"remaining", "wave", "timer", "interval"}, ...], oldest first.
void writeWaveQueue(JsonWriter& json, const std::vector<WaveQueue>& queue);
