#pragma once
// Grid maps and the entry and exit cells of the two path kinds. A grid map is 26 row arrays of
// 30 cells, map[row][col]; kind 0 is crossed left to right, kind 1 from row 24 down to row 1.

#include <vector>

#include "engine/Types.h"
#include "model/MapCell.h"
#include "model/PointInt.h"

class GridMap {
  public:
    static constexpr int ROWS = 26;
    static constexpr int COLS = 30;
    static constexpr float CELL_SIZE = 45; // a cell's side in board units
    // Cells where towers stand and creeps are counted: everything inside the two walled rings.
    static constexpr int INTERIOR_FIRST_ROW = 2;
    static constexpr int INTERIOR_LAST_ROW = ROWS - 3;
    static constexpr int INTERIOR_FIRST_COL = 2;
    static constexpr int INTERIOR_LAST_COL = COLS - 3;
    // The openings sit in the inner wall ring: kind 0 enters in column 1 and leaves in column 28,
    // kind 1 enters in row 24 and leaves in row 1.
    static constexpr int LEFT_ENTRY_COL = 1;
    static constexpr int RIGHT_EXIT_COL = COLS - 2;
    static constexpr int TOP_ENTRY_ROW = ROWS - 2;
    static constexpr int BOTTOM_EXIT_ROW = 1;

    // True when cell lies on the grid (walls included).
    static constexpr bool contains(PointInt cell) {
        return cell.row >= 0 && cell.row < ROWS && cell.col >= 0 && cell.col < COLS;
    }
    // The centre of cell in board coordinates: cell (1, 1) is centred on half a cell.
    static eng::Vec2 cellCentre(PointInt cell) {
        return {CELL_SIZE * static_cast<float>(cell.col) - CELL_SIZE / 2,
                CELL_SIZE * static_cast<float>(cell.row) - CELL_SIZE / 2};
    }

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
