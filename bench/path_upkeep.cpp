// The board's path upkeep (Board::updatePath) in Hard mode, both maps, a winding maze of towers,
// with ground creeps counted on 300 distinct interior cells of each map (every upkeep then runs
// 600 creep-cell searches plus the 14 entry-cell searches), and at the counts a real Hard game
// meets. The same upkeep done with the plain search (tests/support/LiteralPathSearch.h) is the
// reference; both must leave identical maps, which is checked before timing. Prints the time, the
// share of one 1/30 s frame and the ratio against the reference.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "HardMaze.h"
#include "board/Board.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "model/GameConfig.h"
#include "support/LiteralPathSearch.h"

namespace {

constexpr int ROWS = 26;
constexpr int COLS = 30;

// Walls of towers two rows thick across the building area, each with a two-column gap at
// alternating ends: line 1 (top to bottom) winds through all of them, line 0 (left to right)
// crosses in the corridors between them.
std::vector<PointInt> mazeAnchors() {
    std::vector<PointInt> anchors;
    const int wallRows[] = {20, 16, 12, 8, 4};
    for (int i = 0; i < 5; ++i) {
        const int gapCol = i % 2 == 0 ? 2 : 26;
        for (int col = 2; col <= 26; col += 2) {
            if (col != gapCol) {
                anchors.push_back({wallRows[i], col});
            }
        }
    }
    return anchors;
}

// Marks `wanted` free interior cells of the map as holding a ground creep, spread evenly over
// the free cells in scan order.
int placeCreeps(MapCell** map, int wanted) {
    std::vector<PointInt> free;
    for (int row = 2; row <= 23; ++row) {
        for (int col = 2; col <= 27; ++col) {
            if (map[row][col].value >= 0) {
                free.push_back({row, col});
            }
        }
    }
    if (static_cast<int>(free.size()) < wanted) {
        return -1;
    }
    for (int i = 0; i < wanted; ++i) {
        const PointInt cell = free[static_cast<size_t>(i) * free.size() / static_cast<size_t>(wanted)];
        map[cell.row][cell.col].count = 1;
    }
    return wanted;
}

class Copy {
  public:
    explicit Copy(MapCell** from) : cells(static_cast<size_t>(ROWS * COLS)), rows(ROWS) {
        for (int r = 0; r < ROWS; ++r) {
            rows[static_cast<size_t>(r)] = &cells[static_cast<size_t>(r * COLS)];
            for (int c = 0; c < COLS; ++c) {
                rows[static_cast<size_t>(r)][c] = from[r][c];
            }
        }
    }
    MapCell** get() { return rows.data(); }

  private:
    std::vector<MapCell> cells;
    std::vector<MapCell*> rows;
};

// The board's upkeep step for step, with the plain search.
bool literalUpkeep(MapCell** maps[2], int lines, GameConfig* config) {
    for (int line = 0; line < lines; ++line) {
        const std::vector<PointInt> exits = config->getEndPath(line);
        int searched = 0;
        for (int row = 2; row <= 23; ++row) {
            for (int col = 2; col <= 27; ++col) {
                if (maps[line][row][col].count > 0) {
                    if (!literal::findPath(maps[line], exits, {row, col})) {
                        return false;
                    }
                    ++searched;
                }
            }
        }
        eng::log("Number creep update path: %d", searched);
        for (const PointInt& cell : config->getStartPath(line)) {
            if (!literal::findPath(maps[line], exits, cell)) {
                return false;
            }
        }
    }
    return true;
}

bool sameMaps(MapCell** a, MapCell** b) {
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            if (a[r][c].value != b[r][c].value || !(a[r][c].dir == b[r][c].dir) ||
                a[r][c].count != b[r][c].count) {
                return false;
            }
        }
    }
    return true;
}

struct World {
    Board* board = nullptr;
    int creepCells = 0;
};

// One Hard game with the maze built tower by tower through the board's own placement test.
World& world(int creepCellsPerMap) {
    static std::map<int, World> worlds;
    World& w = worlds[creepCellsPerMap];
    if (w.board != nullptr) {
        return w;
    }
    w.board = bench::hardMazeBoard(mazeAnchors());
    for (int line = 0; line < 2; ++line) {
        if (placeCreeps(w.board->getMap(line), creepCellsPerMap) != creepCellsPerMap) {
            std::fprintf(stderr, "fewer than %d free cells\n", creepCellsPerMap);
            std::exit(1);
        }
    }
    // Both forms from the same maps must write the same routes.
    Copy reference0(w.board->getMap(0)), reference1(w.board->getMap(1));
    MapCell** references[2] = {reference0.get(), reference1.get()};
    if (!w.board->updatePath() || !literalUpkeep(references, 2, GameConfig::getInstance()) ||
        !sameMaps(w.board->getMap(0), references[0]) || !sameMaps(w.board->getMap(1), references[1])) {
        std::fprintf(stderr, "the board's upkeep and the literal upkeep disagree\n");
        std::exit(1);
    }
    w.creepCells = creepCellsPerMap;
    eng::AutoreleasePool::getInstance().clear();
    return w;
}

void BM_UpdatePath(benchmark::State& state) {
    World& w = world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bool routed = w.board->updatePath();
        benchmark::DoNotOptimize(routed);
    }
    state.counters["searches"] = 2.0 * w.creepCells + 14;
}

void BM_UpdatePathLiteral(benchmark::State& state) {
    World& w = world(static_cast<int>(state.range(0)));
    Copy map0(w.board->getMap(0)), map1(w.board->getMap(1));
    MapCell** maps[2] = {map0.get(), map1.get()};
    for (auto _ : state) {
        bool routed = literalUpkeep(maps, 2, GameConfig::getInstance());
        benchmark::DoNotOptimize(routed);
    }
    state.counters["searches"] = 2.0 * w.creepCells + 14;
}

// 300 creep cells in each map is the stress case; 150 each (300 in all) for comparison. What a
// real game meets: in the built-in player's Hard games (seeds 1 to 3, levels 25 to their ends at
// 35 to 37) the interior cells holding ground creeps, per map and frame, had a median of 3, a
// 90th percentile of 8, a 99th of 10 and a worst of 13. The machines we run on are shared, so
// each figure is the median of five repetitions.
constexpr int CREEP_CELLS[] = {300, 150, 13, 3};

void creepCellArgs(benchmark::internal::Benchmark* b) {
    for (int cells : CREEP_CELLS) {
        b->Arg(cells);
    }
}
BENCHMARK(BM_UpdatePath)
    ->Apply(creepCellArgs)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_UpdatePathLiteral)
    ->Apply(creepCellArgs)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    if (!bench::runBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    for (int cells : CREEP_CELLS) {
        const std::string arg = std::to_string(cells);
        bench::printSummary(reporter, "BM_UpdatePath/" + arg, "BM_UpdatePathLiteral/" + arg,
                            "updatePath, " + arg + " creep cells per map" +
                                (cells == 13 ? " (the worst of a real Hard game)" : ""),
                            "goal < 10 %", "the literal search", "; goal >= 10x");
    }
    benchmark::Shutdown();
    return 0;
}
