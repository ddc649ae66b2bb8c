#pragma once
// Works out the routes the creeps of each entry line walk, cell by cell, from every entry cell to
// the exit: either as the live maps stand, or as they would stand if a new tower took a 2 x 2
// footprint. The second runs the board's route search on scratch copies of the maps, so the live
// maps, their creep counts and the creeps are never touched. Owned by the route preview; its
// tables are sized once, so planning on every snapped-spot change allocates nothing.

#include <array>
#include <memory>
#include <vector>

#include "model/GridMap.h"
#include "model/MapCell.h"
#include "model/PathSearch.h"
#include "model/PointInt.h"

class RoutePlanner {
  public:
    static constexpr int LINES = 2;

    // One step of a route: from the centre of one cell to the centre of the next.
    struct Step {
        PointInt from;
        PointInt to;
        bool operator==(const Step& o) const { return from == o.from && to == o.to; }
    };

    RoutePlanner();
    ~RoutePlanner();
    RoutePlanner(const RoutePlanner&) = delete;
    RoutePlanner& operator=(const RoutePlanner&) = delete;

    // The routes if a tower stood on the footprint anchored at (row, col): false, with no route,
    // when the board would refuse it (footprint off the grid or on a wall, tower or ground creep,
    // or an entry or creep-holding cell left without a way out). maps[line] for line below
    // lines; lines is 1 or 2; a missing map refuses.
    [[nodiscard]] bool planPlacement(MapCell** const maps[], int lines, int row, int col);
    // The routes the live maps hold now, read without writing. False, with no route, when a map
    // is missing.
    bool traceCurrent(MapCell** const maps[], int lines);
    // Nothing planned.
    void clear();

    // The steps of line 0 or 1 from the last plan or trace, each cell's step once, in walking
    // order from each entry; empty for a line not planned.
    const std::vector<Step>& getSteps(int line) const { return steps[static_cast<size_t>(line)]; }
    int getLines() const { return plannedLines; }

  private:
    using Grid = std::array<std::array<MapCell, GridMap::COLS>, GridMap::ROWS>;

    void copyMap(MapCell** from, int line);
    // Whether every entry cell and every interior cell holding a ground creep can reach an exit of
    // the scratch map of line: a flood from the exits with the search's own moves, so it answers
    // exactly where the search of the board's upkeep would fail.
    bool everyStartReachesExit(int line);
    // Follows the step each cell holds from every entry cell of line, as a creep does.
    void trace(MapCell** map, int line);

    std::array<Grid, LINES> scratch{};
    std::array<std::array<MapCell*, GridMap::ROWS>, LINES> scratchRows{};
    std::array<std::unique_ptr<PathSearch>, LINES> searches;
    std::array<std::vector<PointInt>, LINES> entries;
    std::array<std::vector<Step>, LINES> steps;
    std::array<bool, GridMap::ROWS * GridMap::COLS> visited{};
    std::array<int, GridMap::ROWS * GridMap::COLS> floodQueue{};
    int plannedLines = 0;
};
