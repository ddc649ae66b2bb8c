#include "model/PathSearch.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <functional>

namespace {

constexpr int STEP_ROW[8] = {1, 0, -1, 0, 1, 1, -1, -1};
constexpr int STEP_COL[8] = {0, 1, 0, -1, 1, -1, -1, 1};
constexpr int FIRST_DIAGONAL = 4;
constexpr float DIAGONAL_COST = 1.4142f;
constexpr int CELL_BITS = 10;  // a padded cell index is below 1024
constexpr int ORDER_BITS = 22; // entry orders of one search stay below 2^22

} // namespace

PathSearch::PathSearch(std::vector<PointInt> exitList) : exits(std::move(exitList)) {
    static_assert(CELLS < (1 << CELL_BITS));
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
    touched.reserve(CELLS);
    open.reserve(CELLS);
}

void PathSearch::readMap(MapCell** map) {
    for (int row = 0; row < GridMap::ROWS; ++row) {
        const MapCell* cells = map[row];
        const int base = indexOf(row, 0);
        bool wallAhead = false;
        for (int col = GridMap::COLS - 1; col >= 0; --col) {
            bool blocked = cells[col].value < 0;
            passable[base + col] = blocked ? 0 : 1;
            if (col <= PENALTY_LAST_COL) {
                wallAhead = wallAhead || blocked;
            }
            estimate[base + col] = wallAhead ? exitDistance[base + col] + 1.0f : exitDistance[base + col];
        }
    }
}

void PathSearch::resetTable() {
    for (int cell : touched) {
        table[cell].state = 0;
    }
    touched.clear();
    open.clear();
    openOrder = 0;
}

void PathSearch::pushOpen(float f, int cell) {
    // f is never negative, so its bit pattern orders like its value.
    uint64_t key = (static_cast<uint64_t>(std::bit_cast<uint32_t>(f)) << 32) |
                   (static_cast<uint64_t>(openOrder++) << CELL_BITS) | static_cast<uint64_t>(cell);
    open.push_back(key);
    std::push_heap(open.begin(), open.end(), std::greater<uint64_t>());
}

int PathSearch::popOpen() {
    std::pop_heap(open.begin(), open.end(), std::greater<uint64_t>());
    int cell = static_cast<int>(open.back() & ((1u << CELL_BITS) - 1));
    open.pop_back();
    return cell;
}

bool PathSearch::findPath(MapCell** map, PointInt start) {
    assert(map != nullptr);
    if (exits.empty() || start.row < 0 || start.row >= GridMap::ROWS || start.col < 0 ||
        start.col >= GridMap::COLS) {
        return false;
    }
    readMap(map);
    resetTable();
    static_assert(CELLS < (1 << ORDER_BITS));

    const int first = indexOf(start.row, start.col);
    table[first].g = 0;
    table[first].f = 0;
    touched.push_back(first);
    pushOpen(0.0f, first);

    static constexpr int OFFSET[8] = {STEP_ROW[0] * STRIDE + STEP_COL[0], STEP_ROW[1] * STRIDE + STEP_COL[1],
                                      STEP_ROW[2] * STRIDE + STEP_COL[2], STEP_ROW[3] * STRIDE + STEP_COL[3],
                                      STEP_ROW[4] * STRIDE + STEP_COL[4], STEP_ROW[5] * STRIDE + STEP_COL[5],
                                      STEP_ROW[6] * STRIDE + STEP_COL[6], STEP_ROW[7] * STRIDE + STEP_COL[7]};

    while (!open.empty()) {
        const int cur = popOpen();
        if (exitCell[cur]) {
            writeRoute(map, cur, first);
            return true;
        }
        CellAStar& current = table[cur];
        current.state = 1;
        const float g = current.g;
        const PointInt here(rowOf(cur), colOf(cur));
        for (int k = 0; k < 8; ++k) {
            const int nb = cur + OFFSET[k];
            if (k >= FIRST_DIAGONAL &&
                !(passable[cur + STEP_COL[k]] && passable[cur + STEP_ROW[k] * STRIDE])) {
                continue;
            }
            CellAStar& next = table[nb];
            if (next.state != 0 || !passable[nb]) {
                continue;
            }
            next.parent = here;
            next.g = g + (k < FIRST_DIAGONAL ? 1.0f : DIAGONAL_COST);
            next.f = next.g + estimate[nb];
            next.state = 2;
            touched.push_back(nb);
            pushOpen(next.f, nb);
        }
    }
    return false;
}

void PathSearch::writeRoute(MapCell** map, int exit, int start) const {
    int cell = exit;
    int next = exit;
    for (;;) {
        const int row = rowOf(cell);
        const int col = colOf(cell);
        MapCell& mapCell = map[row][col];
        mapCell.dir = PointInt(rowOf(next) - row, colOf(next) - col);
        mapCell.value = 1;
        if (cell == start) {
            return;
        }
        next = cell;
        cell = indexOf(table[cell].parent.row, table[cell].parent.col);
    }
}
