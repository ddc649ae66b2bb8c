// The route preview's update when the finger moves a dragged tower to another snapped spot, on a
// Hard maze: both maps, three walls of towers with wide corridors between them, and ground creeps
// counted on many cells of each map. Each iteration moves to the next of a ring of spots the board
// would accept. The reference kept beside it is the plain way to the same answer: copy the maps,
// close the footprint and run the board's whole upkeep (every creep cell, then every entry) with
// the board's own search. Prints the time, the share of a 1/30 s frame and the ratio.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "HardMaze.h"
#include "board/Board.h"
#include "engine/Ref.h"
#include "game/RoutePlanner.h"
#include "game/RoutePreview.h"
#include "model/GameConfig.h"

namespace {

constexpr int ROWS = 26;
constexpr int COLS = 30;

// Walls of towers at rows 19, 13 and 7, each with a gap at alternating ends, so both lines wind.
std::vector<PointInt> mazeAnchors() {
    std::vector<PointInt> anchors;
    const int wallRows[] = {19, 13, 7};
    for (int i = 0; i < 3; ++i) {
        const int gapCol = i % 2 == 0 ? 24 : 2;
        for (int col = 2; col <= 26; col += 2) {
            if (col != gapCol && col != gapCol + 2) {
                anchors.push_back({wallRows[i], col});
            }
        }
    }
    return anchors;
}

// The middle rows of the corridors: a tower there leaves a way round it.
std::vector<PointInt> candidateSpots() {
    std::vector<PointInt> spots;
    for (int row : {16, 10, 4}) {
        for (int col = 4; col <= 24; col += 2) {
            spots.push_back({row, col});
        }
    }
    return spots;
}

bool onSpot(int row, int col) {
    for (const PointInt& spot : candidateSpots()) {
        if (row >= spot.row && row <= spot.row + 1 && col >= spot.col && col <= spot.col + 1) {
            return true;
        }
    }
    return false;
}

// Marks `wanted` free interior cells off the candidate spots as holding a ground creep, spread
// over those cells.
bool placeCreeps(MapCell** map, int wanted) {
    std::vector<PointInt> free;
    for (int row = 2; row <= 23; ++row) {
        for (int col = 2; col <= 27; ++col) {
            if (map[row][col].value >= 0 && !onSpot(row, col)) {
                free.push_back({row, col});
            }
        }
    }
    if (static_cast<int>(free.size()) < wanted) {
        return false;
    }
    for (int i = 0; i < wanted; ++i) {
        const PointInt cell = free[static_cast<size_t>(i) * free.size() / static_cast<size_t>(wanted)];
        map[cell.row][cell.col].count = 1;
    }
    return true;
}

struct World {
    Board* board = nullptr;
    RoutePreview* preview = nullptr;
    std::vector<PointInt> spots; // anchors the board accepts, in the corridors
};

World& world(int creepCellsPerMap) {
    static std::map<int, World> worlds;
    World& w = worlds[creepCellsPerMap];
    if (w.board != nullptr) {
        return w;
    }
    w.board = bench::hardMazeBoard(mazeAnchors());
    for (int line = 0; line < 2; ++line) {
        if (!placeCreeps(w.board->getMap(line), creepCellsPerMap)) {
            std::fprintf(stderr, "fewer than %d free cells\n", creepCellsPerMap);
            std::exit(1);
        }
    }
    if (!w.board->updatePath()) {
        std::fprintf(stderr, "the maze leaves no route\n");
        std::exit(1);
    }
    w.preview = RoutePreview::create(w.board);
    w.board->addChild(w.preview, -1);
    RoutePlanner check;
    MapCell** maps[2] = {w.board->getMap(0), w.board->getMap(1)};
    for (const PointInt& spot : candidateSpots()) {
        if (check.planPlacement(maps, 2, spot.row, spot.col)) {
            w.spots.push_back(spot);
        }
    }
    if (w.spots.size() < 8) {
        std::fprintf(stderr, "only %zu accepted spots\n", w.spots.size());
        std::exit(1);
    }
    eng::AutoreleasePool::getInstance().clear();
    return w;
}

// The plain form: a copy of both maps with the footprint closed, and the whole upkeep on it.
class Scratch {
  public:
    Scratch() : cells(static_cast<size_t>(2 * ROWS * COLS)) {
        for (int line = 0; line < 2; ++line) {
            for (int r = 0; r < ROWS; ++r) {
                rows[line][r] = &cells[static_cast<size_t>((line * ROWS + r) * COLS)];
            }
        }
    }
    bool plan(Board* board, PointInt spot) {
        GameConfig* config = GameConfig::getInstance();
        for (int line = 0; line < 2; ++line) {
            MapCell** from = board->getMap(line);
            for (int r = 0; r < ROWS; ++r) {
                for (int c = 0; c < COLS; ++c) {
                    rows[line][r][c] = from[r][c];
                }
            }
            for (int r = spot.row; r <= spot.row + 1; ++r) {
                for (int c = spot.col; c <= spot.col + 1; ++c) {
                    rows[line][r][c].value = -1;
                }
            }
            for (int row = 2; row <= 23; ++row) {
                for (int col = 2; col <= 27; ++col) {
                    if (rows[line][row][col].count > 0 && !config->findPath(rows[line], line, {row, col})) {
                        return false;
                    }
                }
            }
            for (const PointInt& cell : config->getStartPath(line)) {
                if (!config->findPath(rows[line], line, cell)) {
                    return false;
                }
            }
        }
        return true;
    }

  private:
    std::vector<MapCell> cells;
    MapCell* rows[2][ROWS] = {};
};

void BM_PreviewSpotChange(benchmark::State& state) {
    World& w = world(static_cast<int>(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        const PointInt spot = w.spots[next];
        next = (next + 1) % w.spots.size();
        bool shown = w.preview->showPlacement(spot.row, spot.col);
        benchmark::DoNotOptimize(shown);
    }
}

void BM_PreviewSpotChangeFullUpkeep(benchmark::State& state) {
    World& w = world(static_cast<int>(state.range(0)));
    Scratch scratch;
    size_t next = 0;
    for (auto _ : state) {
        const PointInt spot = w.spots[next];
        next = (next + 1) % w.spots.size();
        bool planned = scratch.plan(w.board, spot);
        benchmark::DoNotOptimize(planned);
    }
}

// 40 creep cells in each map is a busy wave; 300 in each the worst a game reaches. The machines
// are shared, so each figure is the median of five repetitions.
BENCHMARK(BM_PreviewSpotChange)
    ->Arg(40)
    ->Arg(300)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PreviewSpotChangeFullUpkeep)
    ->Arg(40)
    ->Arg(300)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    if (!bench::runBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    for (const char* arg : {"40", "300"}) {
        bench::printSummary(reporter, std::string("BM_PreviewSpotChange/") + arg,
                            std::string("BM_PreviewSpotChangeFullUpkeep/") + arg,
                            std::string("route preview, spot change, ") + arg + " creep cells per map",
                            "goal well under 1 ms", "the whole upkeep on a copy", "");
    }
    benchmark::Shutdown();
    return 0;
}
