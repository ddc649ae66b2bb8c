#pragma once
// Grid maps and the entry and exit cells of the two path kinds. A grid map is 26 row arrays of
// 30 cells, map[row][col]; kind 0 is crossed left to right, kind 1 from row 24 down to row 1.

#include <vector>

#include "model/MapCell.h"
#include "model/PointInt.h"

class GridMap {
  public:
    static constexpr int ROWS = 26;
    static constexpr int COLS = 30;

    // A map walled on its two outer rings, rows 2-23 by columns 2-27 free; the caller frees it.
    static MapCell** newMap();
    // A new map of path kind 0 or 1 with its entry and exit openings; null for any other kind.
    static MapCell** createMap(int kind);
    // Releases the rows and the row table; null is ignored.
    static void freeMap(MapCell** map);
    // Entry and exit cells of path kind 0 or 1 in list order; empty for any other kind.
    static std::vector<PointInt> entryCells(int kind);
    static std::vector<PointInt> exitCells(int kind);
};
