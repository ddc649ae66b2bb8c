#include "model/PathSearch.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

constexpr float DIAGONAL_COST = 1.4142f;
constexpr int CELL_BITS = 10;  // a padded cell index is below 1024
constexpr int ORDER_BITS = 22; // entry orders of one search stay below 2^22

} // namespace

PathSearch::PathSearch(std::vector<PointInt> exitList) : exits(std::move(exitList)) {
    static_assert(CELLS < (1 << CELL_BITS) && CELLS < (1 << ORDER_BITS));
    for (int row = 0; row < GridMap::ROWS; ++row) {
        for (int col = 0; col < GridMap::COLS; ++col) {
            // Squares of small integers are exact, so sqrtf of their sum is the distance any
            // single-precision formulation gives.
            float nearest = FLT_MAX;
            for (const PointInt& exit : exits) {
                int dr = row - exit.row;
                int dc = col - exit.col;
                float d = sqrtf(static_cast<float>(dr * dr + dc * dc));
                if (d < nearest) {
                    nearest = d;
                }
            }
            exitDistance[indexOf(row, col)] = nearest;
        }
    }
    for (const PointInt& exit : exits) {
        assert(exit.row >= 0 && exit.row < GridMap::ROWS && exit.col >= 0 && exit.col < GridMap::COLS);
        exitCell[indexOf(exit.row, exit.col)] = 1;
    }
}

void PathSearch::readMap(MapCell** map) {
    for (int row = 0; row < GridMap::ROWS; ++row) {
        const MapCell* cells = map[row];
        uint8_t* out = &passable[indexOf(row, 0)];
        int last = -1;
        for (int col = 0; col < GridMap::COLS; ++col) {
            bool blocked = cells[col].value < 0;
            out[col] = blocked ? 0 : 1;
            last = blocked && col <= PENALTY_LAST_COL ? col : last;
        }
        lastWall[row] = last;
    }
}

void PathSearch::findLastWall(int row) {
    const uint8_t* cells = &passable[indexOf(row, 0)];
    int last = PENALTY_LAST_COL;
    while (last >= 0 && cells[last]) {
        --last;
    }
    lastWall[row] = last;
}

void PathSearch::beginBatch(MapCell** map) {
    batchMap = map;
    readFrom = nullptr; // the map may have changed since it was last read
}

void PathSearch::endBatch() {
    batchMap = nullptr;
    readFrom = nullptr;
}

void PathSearch::pushOpen(float f, int cell) {
    // f is never negative, so its bit pattern orders like its value. (memcpy, not std::bit_cast:
    // the browser build's standard library has none; both compile to one move.)
    uint32_t fBits = 0;
    std::memcpy(&fBits, &f, sizeof fBits);
    uint64_t key = (static_cast<uint64_t>(fBits) << 32) | (static_cast<uint64_t>(openOrder++) << CELL_BITS) |
                   static_cast<uint64_t>(cell);
    int i = openSize++;
    open[openSize] = UINT64_MAX;
    while (i > 0) {
        int up = (i - 1) / 2;
        if (open[up] < key) {
            break;
        }
        open[i] = open[up];
        i = up;
    }
    open[i] = key;
}

int PathSearch::popOpen() {
    const uint64_t top = open[0];
    const uint64_t last = open[--openSize];
    open[openSize] = UINT64_MAX;
    // The hole goes down along the smaller children to a leaf, then the last key rises from there:
    // one comparison per level on the way down, and no branch on which child is smaller.
    int i = 0;
    for (int child = 1; child < openSize; child = 2 * i + 1) {
        child += open[child + 1] < open[child] ? 1 : 0;
        open[i] = open[child];
        i = child;
    }
    while (i > 0) {
        const int up = (i - 1) / 2;
        if (open[up] < last) {
            break;
        }
        open[i] = open[up];
        i = up;
    }
    open[i] = last;
    return static_cast<int>(top & ((1u << CELL_BITS) - 1));
}

bool PathSearch::findPath(MapCell** map, PointInt start) {
    assert(map != nullptr);
    if (exits.empty() || start.row < 0 || start.row >= GridMap::ROWS || start.col < 0 ||
        start.col >= GridMap::COLS) {
        return false;
    }
    if (map != batchMap || readFrom != map) {
        readMap(map);
        readFrom = map;
    }
    unreached = passable;
    openSize = 0;
    openOrder = 0;

    // The start is expanded first and closed before any neighbour is looked at, so it counts as
    // reached from the outset, whatever its own value.
    const int first = indexOf(start.row, start.col);
    unreached[first] = 0;
    cost[first] = 0;
    pushOpen(0.0f, first);

    while (openSize > 0) {
        const int cur = popOpen();
        if (exitCell[cur]) {
            writeRoute(map, cur, first);
            return true;
        }
        const float g = cost[cur];
        const int row = rowOf(cur);
        const int col = colOf(cur);
        // The eight steps in their fixed order, unrolled so each step's offsets are constants.
        // A diagonal step needs the two cells it passes by passable, reached or not.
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
            parent[nb] = static_cast<uint16_t>(cur);
            const float gNext = g + (dr != 0 && dc != 0 ? DIAGONAL_COST : 1.0f);
            cost[nb] = gNext;
            // A reached cell is passable, so it lies inside the grid and its row has an entry.
            float h = exitDistance[nb];
            if (col + dc <= lastWall[row + dr]) {
                h = h + 1.0f;
            }
            pushOpen(gNext + h, nb);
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
    return false;
}

void PathSearch::writeRoute(MapCell** map, int exit, int start) {
    int cell = exit;
    int next = exit;
    for (;;) {
        const int row = rowOf(cell);
        const int col = colOf(cell);
        MapCell& mapCell = map[row][col];
        mapCell.dir = PointInt(rowOf(next) - row, colOf(next) - col);
        mapCell.value = 1;
        if (cell == start) {
            // Every other cell of the route was reached, so was passable already.
            if (!passable[start]) {
                passable[start] = 1;
                findLastWall(row);
            }
            return;
        }
        next = cell;
        cell = parent[cell];
    }
}
