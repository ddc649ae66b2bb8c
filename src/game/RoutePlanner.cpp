#include "game/RoutePlanner.h"

#include <algorithm>

namespace {

constexpr int ROWS = GridMap::ROWS;
constexpr int COLS = GridMap::COLS;
// The cells the board's upkeep searches from when a ground creep is counted on them.
constexpr int INTERIOR_FIRST_ROW = 2;
constexpr int INTERIOR_LAST_ROW = 23;
constexpr int INTERIOR_FIRST_COL = 2;
constexpr int INTERIOR_LAST_COL = 27;

constexpr int indexOf(int row, int col) {
    return row * COLS + col;
}

bool inGrid(int row, int col) {
    return row >= 0 && row < ROWS && col >= 0 && col < COLS;
}

bool passableAt(MapCell* const* map, int row, int col) {
    return inGrid(row, col) && map[row][col].value >= 0;
}

// The search's eight moves; a diagonal one needs both cells beside it passable. Every move is its
// own reverse, so a flood from the exits reaches exactly the cells a search can leave.
constexpr PointInt MOVES[8] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

bool canMove(MapCell* const* map, int row, int col, const PointInt& move) {
    if (!passableAt(map, row + move.row, col + move.col)) {
        return false;
    }
    if (move.row != 0 && move.col != 0) {
        return passableAt(map, row + move.row, col) && passableAt(map, row, col + move.col);
    }
    return true;
}

} // namespace

RoutePlanner::RoutePlanner() {
    for (int line = 0; line < LINES; ++line) {
        const auto l = static_cast<size_t>(line);
        for (int row = 0; row < ROWS; ++row) {
            scratchRows[l][static_cast<size_t>(row)] = scratch[l][static_cast<size_t>(row)].data();
        }
        searches[l] = std::make_unique<PathSearch>(GridMap::exitCells(line));
        entries[l] = GridMap::entryCells(line);
        // Each cell holds one step, so a line never has more.
        steps[l].reserve(static_cast<size_t>(ROWS * COLS));
    }
}

RoutePlanner::~RoutePlanner() = default;

void RoutePlanner::clear() {
    for (std::vector<Step>& line : steps) {
        line.clear();
    }
    plannedLines = 0;
}

void RoutePlanner::copyMap(MapCell** from, int line) {
    Grid& to = scratch[static_cast<size_t>(line)];
    for (int row = 0; row < ROWS; ++row) {
        std::copy(from[row], from[row] + COLS, to[static_cast<size_t>(row)].begin());
    }
}

bool RoutePlanner::planPlacement(MapCell** const maps[], int lines, int row, int col) {
    clear();
    if (lines < 1 || lines > LINES || row < 0 || row + 1 >= ROWS || col < 0 || col + 1 >= COLS) {
        return false;
    }
    for (int line = 0; line < lines; ++line) {
        MapCell** map = maps[line];
        if (map == nullptr) {
            return false;
        }
        for (int r = row; r <= row + 1; ++r) {
            for (int c = col; c <= col + 1; ++c) {
                if (map[r][c].value < 0 || map[r][c].count > 0) {
                    return false;
                }
            }
        }
    }
    for (int line = 0; line < lines; ++line) {
        copyMap(maps[line], line);
        MapCell** map = scratchRows[static_cast<size_t>(line)].data();
        for (int r = row; r <= row + 1; ++r) {
            for (int c = col; c <= col + 1; ++c) {
                map[r][c].value = -1;
            }
        }
        if (!everyStartReachesExit(line)) {
            return false;
        }
    }
    for (int line = 0; line < lines; ++line) {
        const auto l = static_cast<size_t>(line);
        MapCell** map = scratchRows[l].data();
        // The board's upkeep searches from the creep cells first, but those searches change no
        // cell's passability and every route from an entry is written after them, so the entry
        // searches alone give the steps that creeps from the entries follow.
        PathSearch& search = *searches[l];
        search.beginBatch(map);
        bool routed = true;
        for (const PointInt& entry : entries[l]) {
            if (!search.findPath(map, entry)) {
                routed = false;
                break;
            }
        }
        search.endBatch();
        if (!routed) {
            clear();
            return false;
        }
        trace(map, line);
    }
    plannedLines = lines;
    return true;
}

bool RoutePlanner::traceCurrent(MapCell** const maps[], int lines) {
    clear();
    if (lines < 1 || lines > LINES) {
        return false;
    }
    for (int line = 0; line < lines; ++line) {
        if (maps[line] == nullptr) {
            clear();
            return false;
        }
        trace(maps[line], line);
    }
    plannedLines = lines;
    return true;
}

bool RoutePlanner::everyStartReachesExit(int line) {
    const auto l = static_cast<size_t>(line);
    MapCell** map = scratchRows[l].data();
    visited.fill(false);
    int head = 0;
    int tail = 0;
    for (const PointInt& exit : searches[l]->getExits()) {
        if (passableAt(map, exit.row, exit.col) &&
            !visited[static_cast<size_t>(indexOf(exit.row, exit.col))]) {
            visited[static_cast<size_t>(indexOf(exit.row, exit.col))] = true;
            floodQueue[static_cast<size_t>(tail++)] = indexOf(exit.row, exit.col);
        }
    }
    while (head < tail) {
        const int cell = floodQueue[static_cast<size_t>(head++)];
        const int row = cell / COLS;
        const int col = cell % COLS;
        for (const PointInt& move : MOVES) {
            const int next = indexOf(row + move.row, col + move.col);
            if (canMove(map, row, col, move) && !visited[static_cast<size_t>(next)]) {
                visited[static_cast<size_t>(next)] = true;
                floodQueue[static_cast<size_t>(tail++)] = next;
            }
        }
    }
    // A start on a wall or tower is still searched from: it escapes if one move reaches the flood.
    auto escapes = [&](int row, int col) {
        if (passableAt(map, row, col)) {
            return visited[static_cast<size_t>(indexOf(row, col))];
        }
        for (const PointInt& move : MOVES) {
            if (canMove(map, row, col, move) &&
                visited[static_cast<size_t>(indexOf(row + move.row, col + move.col))]) {
                return true;
            }
        }
        return false;
    };
    for (int row = INTERIOR_FIRST_ROW; row <= INTERIOR_LAST_ROW; ++row) {
        for (int col = INTERIOR_FIRST_COL; col <= INTERIOR_LAST_COL; ++col) {
            if (map[row][col].count > 0 && !escapes(row, col)) {
                return false;
            }
        }
    }
    for (const PointInt& entry : entries[l]) {
        if (!escapes(entry.row, entry.col)) {
            return false;
        }
    }
    return true;
}

void RoutePlanner::trace(MapCell** map, int line) {
    std::vector<Step>& out = steps[static_cast<size_t>(line)];
    out.clear();
    visited.fill(false);
    for (const PointInt& entry : entries[static_cast<size_t>(line)]) {
        PointInt cell = entry;
        // A route never visits a cell twice, so the grid's size bounds every walk.
        for (int guard = 0; guard < ROWS * COLS && inGrid(cell.row, cell.col); ++guard) {
            auto& seen = visited[static_cast<size_t>(indexOf(cell.row, cell.col))];
            if (seen) {
                break; // joins a route already traced
            }
            seen = true;
            const PointInt dir = map[cell.row][cell.col].dir;
            if (dir == PointInt(0, 0)) {
                break; // an exit, or a cell no route was ever written through
            }
            const PointInt next = cell + dir;
            if (!inGrid(next.row, next.col)) {
                break;
            }
            out.push_back({cell, next});
            cell = next;
        }
    }
}
