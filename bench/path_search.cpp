// Route search timings: the plain form kept in tests/support, the game's PathSearch, and a
// breadth-first flood over the same map with the same moves and corner rule (the least work any
// search that reaches those cells must do). The maps: the empty kind-0 map, a serpentine maze of
// towers for each path kind and a map closed off near the exit. A table of ratios follows.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "model/GridMap.h"
#include "model/MapCell.h"
#include "model/PathSearch.h"
#include "model/PointInt.h"
#include "support/LiteralPathSearch.h"

namespace {

void placeTower(MapCell** map, int row, int col) {
    for (int r = row; r <= row + 1; ++r) {
        for (int c = col; c <= col + 1; ++c) {
            map[r][c].value = -1;
        }
    }
}

struct Scenario {
    const char* name;
    int kind;
    MapCell** map;
    PointInt start;
    std::vector<PointInt> floodFrom; // where the lower-bound flood starts
    bool expectFound;
};

// (a) nothing built.
Scenario emptyMap() {
    return {"empty", 0, GridMap::createMap(0), {10, 1}, GridMap::exitCells(0), true};
}

// (b) Six two-column walls of towers across the building area, open alternately at the bottom
// and at the top, so the route runs up and down every corridor.
Scenario serpentine() {
    MapCell** map = GridMap::createMap(0);
    bool openAtBottom = true;
    for (int col = 4; col <= 24; col += 4) {
        for (int row = openAtBottom ? 2 : 4; row <= (openAtBottom ? 20 : 22); row += 2) {
            placeTower(map, row, col);
        }
        openAtBottom = !openAtBottom;
    }
    return {"serpentine", 0, map, {10, 1}, GridMap::exitCells(0), true};
}

// (b, kind 1) The same maze turned across the rows for the top-to-bottom line: five two-row
// walls open alternately at the right and at the left, entered at row 24 and left at row 1.
Scenario serpentineAcross() {
    MapCell** map = GridMap::createMap(1);
    bool openAtRight = true;
    for (int row = 20; row >= 4; row -= 4) {
        for (int col = openAtRight ? 2 : 4; col <= (openAtRight ? 24 : 26); col += 2) {
            placeTower(map, row, col);
        }
        openAtRight = !openAtRight;
    }
    return {"serpentine1", 1, map, {24, 14}, GridMap::exitCells(1), true};
}

// (c) A closed wall of towers at columns 24-25: the search fills everything left of it and fails.
// The exits' side is only the few cells behind the wall, so the flood starts from the start
// cell and covers the same cells the search has to reach.
Scenario closedNearExit() {
    MapCell** map = GridMap::createMap(0);
    for (int row = 2; row <= 22; row += 2) {
        placeTower(map, row, 24);
    }
    return {"closed", 0, map, {10, 1}, {{10, 1}}, false};
}

std::vector<Scenario>& scenarios() {
    static std::vector<Scenario> all = {emptyMap(), serpentine(), serpentineAcross(), closedNearExit()};
    return all;
}

// Breadth-first flood from the sources over passable cells, eight moves, diagonals only past
// two passable cells. Built as tight as PathSearch: the map read once into a bordered byte grid,
// a byte per cell for "not yet reached", tables reused. Returns the cells reached.
class Flood {
  public:
    int run(MapCell** map, const std::vector<PointInt>& sources) {
        for (int row = 0; row < GridMap::ROWS; ++row) {
            for (int col = 0; col < GridMap::COLS; ++col) {
                passable[indexOf(row, col)] = map[row][col].value >= 0 ? 1 : 0;
            }
        }
        unreached = passable;
        int head = 0;
        int tail = 0;
        for (const PointInt& p : sources) {
            int cell = indexOf(p.row, p.col);
            unreached[cell] = 0;
            queue[tail++] = static_cast<uint16_t>(cell);
        }
        while (head < tail) {
            const int cur = queue[head++];
            auto step = [&]<int dr, int dc>() {
                const int nb = cur + dr * STRIDE + dc;
                if (!unreached[nb]) {
                    return;
                }
                if constexpr (dr != 0 && dc != 0) {
                    if (!(passable[cur + dc] && passable[cur + dr * STRIDE])) {
                        return;
                    }
                }
                unreached[nb] = 0;
                queue[tail++] = static_cast<uint16_t>(nb);
            };
            step.template operator()<1, 0>();
            step.template operator()<0, 1>();
            step.template operator()<-1, 0>();
            step.template operator()<0, -1>();
            step.template operator()<1, 1>();
            step.template operator()<1, -1>();
            step.template operator()<-1, -1>();
            step.template operator()<-1, 1>();
        }
        return tail;
    }

  private:
    static constexpr int STRIDE = GridMap::COLS + 2;
    static constexpr int CELLS = STRIDE * (GridMap::ROWS + 2);
    static constexpr int indexOf(int row, int col) { return (row + 1) * STRIDE + col + 1; }
    std::array<uint8_t, CELLS> passable{};
    std::array<uint8_t, CELLS> unreached{};
    std::array<uint16_t, CELLS> queue{};
};

void literalSearch(benchmark::State& state, int index) {
    Scenario& s = scenarios()[static_cast<size_t>(index)];
    std::vector<PointInt> exits = GridMap::exitCells(s.kind);
    for (auto _ : state) {
        bool found = literal::findPath(s.map, exits, s.start);
        benchmark::DoNotOptimize(found);
    }
}

void ourSearch(benchmark::State& state, int index) {
    Scenario& s = scenarios()[static_cast<size_t>(index)];
    PathSearch search(GridMap::exitCells(s.kind));
    for (auto _ : state) {
        bool found = search.findPath(s.map, s.start);
        benchmark::DoNotOptimize(found);
    }
}

void flood(benchmark::State& state, int index) {
    Scenario& s = scenarios()[static_cast<size_t>(index)];
    Flood flood;
    int cells = 0;
    for (auto _ : state) {
        cells = flood.run(s.map, s.floodFrom);
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = cells;
}

// Both searches must agree on every scenario before their times mean anything.
bool checkScenarios() {
    bool ok = true;
    for (Scenario& s : scenarios()) {
        MapCell** a = GridMap::createMap(s.kind);
        MapCell** b = GridMap::createMap(s.kind);
        for (int r = 0; r < GridMap::ROWS; ++r) {
            for (int c = 0; c < GridMap::COLS; ++c) {
                a[r][c] = b[r][c] = s.map[r][c];
            }
        }
        PathSearch search(GridMap::exitCells(s.kind));
        bool fast = search.findPath(a, s.start);
        bool plain = literal::findPath(b, GridMap::exitCells(s.kind), s.start);
        int routeCells = 0;
        for (int r = 0; r < GridMap::ROWS; ++r) {
            for (int c = 0; c < GridMap::COLS; ++c) {
                const MapCell& x = a[r][c];
                const MapCell& y = b[r][c];
                if (x.value != y.value || !(x.dir == y.dir) || x.count != y.count) {
                    ok = false;
                }
                routeCells += x.value == 1 ? 1 : 0;
            }
        }
        if (fast != plain || fast != s.expectFound) {
            ok = false;
        }
        std::printf("map %-10s found %-5s route cells %d\n", s.name, fast ? "true" : "false", routeCells);
        GridMap::freeMap(a);
        GridMap::freeMap(b);
    }
    return ok;
}

// Keeps the median time per iteration of each benchmark for the ratio table; the machines we
// measure on are shared, and the median of a few repetitions shrugs off a busy moment.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    if (!checkScenarios()) {
        std::fprintf(stderr, "the game's search and the plain search disagree on a benchmark map\n");
        return 1;
    }
    for (int i = 0; i < static_cast<int>(scenarios().size()); ++i) {
        std::string name = scenarios()[static_cast<size_t>(i)].name;
        for (auto* b : {benchmark::RegisterBenchmark(("literal/" + name).c_str(), literalSearch, i),
                        benchmark::RegisterBenchmark(("ours/" + name).c_str(), ourSearch, i),
                        benchmark::RegisterBenchmark(("flood/" + name).c_str(), flood, i)}) {
            b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
        }
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-12s %12s %12s %12s %16s %14s\n", "map", "literal us", "ours us", "flood us",
                "literal / ours", "ours / flood");
    for (const Scenario& s : scenarios()) {
        std::string name = s.name;
        auto time = [&](const char* kind) {
            auto it = reporter.times.find(std::string(kind) + "/" + name);
            return it == reporter.times.end() ? 0.0 : it->second;
        };
        double plain = time("literal");
        double ours = time("ours");
        double lower = time("flood");
        if (ours <= 0 || lower <= 0) {
            continue;
        }
        std::printf("%-12s %12.3f %12.3f %12.3f %16.1f %14.2f\n", s.name, plain, ours, lower, plain / ours,
                    ours / lower);
    }
    benchmark::Shutdown();
    for (Scenario& s : scenarios()) {
        GridMap::freeMap(s.map);
    }
    return 0;
}
