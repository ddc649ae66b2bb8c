#pragma once
// The route search of the grid maps: a best-first search from a start cell to the nearest of a
// fixed list of exit cells, writing the route it finds into the map (value 1 and the step to the
// next cell in dir). Its tables live as long as the instance: each search refills them from the
// map in one pass (passable cells, each row's last wall) and allocates nothing; inside a batch the
// searches on one map share a single reading of it. The distances to the exits are worked out
// once, at construction. One instance per exit list; not thread-safe.
//
// Results are those of the plain form of the search, exactly: open cells are chosen by the
// smallest f (g plus the straight-line distance to the nearest exit, plus 1 when a wall or tower
// lies ahead in the cell's row up to column 27), ties going to the cell that was opened first; a
// cell is never re-parented; straight steps cost 1 and diagonal steps 1.4142f, and a diagonal
// step needs both cells beside it passable; every sum is single precision.

#include <array>
#include <cstdint>
#include <vector>

#include "model/GridMap.h"
#include "model/MapCell.h"
#include "model/PointInt.h"

class PathSearch {
  public:
    // exits: the cells a route may end on, all inside the 26 x 30 grid.
    explicit PathSearch(std::vector<PointInt> exits);

    // True when a route from start to an exit was found and written into map (26 x 30). False
    // when there is none, when the exit list is empty or start lies outside the grid; the map is
    // then unchanged. A start on an exit writes that cell alone. Cells beyond the grid count as wall.
    [[nodiscard]] bool findPath(MapCell** map, PointInt start);

    // From beginBatch(map) to endBatch the searches on map read it only once: the board's upkeep
    // runs hundreds of searches on a map that only those searches write. Nothing else may change
    // a value of map in between (the routes the searches write are followed). A search on another
    // map meanwhile is still exact; it only costs the next search on map a fresh reading.
    void beginBatch(MapCell** map);
    void endBatch();

    const std::vector<PointInt>& getExits() const { return exits; }

  private:
    // The grid with a one-cell wall border, so every neighbour of a grid cell has an index.
    static constexpr int STRIDE = GridMap::COLS + 2;
    static constexpr int HEIGHT = GridMap::ROWS + 2;
    static constexpr int CELLS = STRIDE * HEIGHT;
    static constexpr int PENALTY_LAST_COL = 27; // the row penalty looks right up to this column

    static constexpr int indexOf(int row, int col) { return (row + 1) * STRIDE + col + 1; }
    static constexpr int rowOf(int index) { return index / STRIDE - 1; }
    static constexpr int colOf(int index) { return index % STRIDE - 1; }

    // Reads which cells are passable and where each row's last wall lies, for the map as it is now.
    void readMap(MapCell** map);
    void findLastWall(int row);
    void pushOpen(float f, int cell);
    int popOpen();
    // Writes the route and keeps the tables in step with what it wrote (only a start that was a
    // wall or tower changes: the route makes it passable).
    void writeRoute(MapCell** map, int exit, int start);

    std::vector<PointInt> exits;
    // Fixed by the exit list.
    std::array<float, CELLS> exitDistance{}; // straight-line distance to the nearest exit
    std::array<uint8_t, CELLS> exitCell{};   // 1 on an exit cell
    // Of the map being searched.
    std::array<uint8_t, CELLS> passable{};     // value >= 0; 0 on the border
    std::array<int, GridMap::ROWS> lastWall{}; // last column <= 27 below 0 in the row, -1 if none
    // Bookkeeping of one search: the parent and g of the plain search's table, column by column,
    // and in place of its state a flag that is cleared when a cell is first reached.
    std::array<uint8_t, CELLS> unreached{};
    std::array<uint16_t, CELLS> parent{};
    std::array<float, CELLS> cost{};
    // Min-heap of (f bits, order of entry, cell): keys are unique, so the order is fixed. The slot
    // after the last key holds the largest key, so a pop picks a child without a bounds test.
    std::array<uint64_t, CELLS + 1> open{};
    int openSize = 0;
    uint32_t openOrder = 0;
    MapCell** batchMap = nullptr; // the map of the batch under way, if any
    MapCell** readFrom = nullptr; // the map passable and lastWall describe, inside a batch
};
