#pragma once
// The route search in its plain form, step for step: a fresh bookkeeping table per call, an open
// list of two parallel lists scanned linearly for the smallest f (ties to the earliest entry),
// the heuristic recomputed over the exit list and the row penalty rescanned for every cell
// opened. It is the reference the game's PathSearch is compared against in the tests and the
// benchmarks; it is never linked into the game.
//
// start must lie in rows 1-24 and columns 1-28: the neighbours of the outer ring are off the grid.
// The "no route" log line is left to the caller, as GameConfig::findPath writes it for the game.

#include <cfloat>
#include <cmath>
#include <vector>

#include "model/CellAStar.h"
#include "model/MapCell.h"
#include "model/PointInt.h"

namespace literal {

inline bool findPath(MapCell** map, const std::vector<PointInt>& exits, PointInt start) {
    constexpr int ROWS = 26;
    constexpr int COLS = 30;
    std::vector<CellAStar> table(ROWS * COLS);
    auto at = [&table](PointInt p) -> CellAStar& { return table[static_cast<size_t>(p.row * COLS + p.col)]; };

    std::vector<PointInt> openCells;
    std::vector<float> openValues;
    openCells.push_back(start);
    openValues.push_back(0);

    const PointInt steps[8] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};

    while (!openCells.empty()) {
        size_t chosen = 0;
        for (size_t i = 1; i < openCells.size(); ++i) {
            if (openValues[i] < openValues[chosen]) {
                chosen = i;
            }
        }
        PointInt cur = openCells[chosen];
        for (const PointInt& exit : exits) {
            if (cur == exit) {
                PointInt p = exit;
                PointInt next = p;
                for (;;) {
                    map[p.row][p.col].dir = next - p;
                    map[p.row][p.col].value = 1;
                    if (p == start) {
                        return true;
                    }
                    next = p;
                    p = at(p).parent;
                }
            }
        }
        at(cur).state = 1;
        openCells.erase(openCells.begin() + static_cast<long>(chosen));
        openValues.erase(openValues.begin() + static_cast<long>(chosen));

        for (int i = 0; i < 8; ++i) {
            PointInt nb = cur + steps[i];
            bool diagonal = i >= 4;
            if (diagonal && (map[cur.row][nb.col].value < 0 || map[nb.row][cur.col].value < 0)) {
                continue;
            }
            if (at(nb).state != 0 || map[nb.row][nb.col].value < 0) {
                continue;
            }
            openCells.push_back(nb);
            at(nb).parent = cur;
            at(nb).g = at(cur).g + (diagonal ? 1.4142f : 1.0f);
            float h = FLT_MAX;
            for (const PointInt& exit : exits) {
                float dr = static_cast<float>(nb.row - exit.row);
                float dc = static_cast<float>(nb.col - exit.col);
                float d = sqrtf(dr * dr + dc * dc);
                if (d < h) {
                    h = d;
                }
            }
            for (int c = nb.col; c <= 27; ++c) {
                if (map[nb.row][c].value < 0) {
                    h += 1;
                    break;
                }
            }
            at(nb).f = at(nb).g + h;
            openValues.push_back(at(nb).f);
            at(nb).state = 2;
        }
    }
    return false;
}

} // namespace literal
