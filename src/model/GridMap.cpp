/*
 * Allocates and frees grid maps and lists the openings of the two path kinds. createMap walls a
 * new map through newMap, then clears the cells that entryCells and exitCells name, so the
 * openings in a map always match those lists.
 */
#include "model/GridMap.h"

MapCell** GridMap::newMap() {
    MapCell** map = new MapCell*[ROWS];
    for (int row = 0; row < ROWS; ++row) {
        map[row] = new MapCell[COLS];
        for (int col : {0, 1, COLS - 2, COLS - 1}) {
            map[row][col].value = -2;
        }
    }
    // The side columns are already walled, corners included, so only columns 2 to 27 remain for
    // rows 0, 1, 24 and 25.
    for (int col = 2; col < COLS - 2; ++col) {
        for (int row : {0, 1, ROWS - 2, ROWS - 1}) {
            map[row][col].value = -2;
        }
    }
    return map;
}

MapCell** GridMap::createMap(int kind) {
    if (kind != 0 && kind != 1) {
        return nullptr;
    }
    MapCell** map = newMap();
    for (const PointInt& cell : entryCells(kind)) {
        map[cell.row][cell.col].value = 0;
    }
    for (const PointInt& cell : exitCells(kind)) {
        map[cell.row][cell.col].value = 0;
    }
    return map;
}

void GridMap::freeMap(MapCell** map) {
    if (map == nullptr) {
        return;
    }
    // Rows go first, since the table holds the pointers to them.
    for (int row = 0; row < ROWS; ++row) {
        delete[] map[row];
    }
    delete[] map;
}

std::vector<PointInt> GridMap::entryCells(int kind) {
    std::vector<PointInt> cells;
    if (kind == 0) {
        for (int row = 10; row <= 15; ++row) {
            cells.emplace_back(row, 1);
        }
    } else if (kind == 1) {
        for (int col = 11; col <= 18; ++col) {
            cells.emplace_back(24, col);
        }
    }
    return cells;
}

// Uses the same rows or columns as entryCells, so the two openings face each other.
std::vector<PointInt> GridMap::exitCells(int kind) {
    std::vector<PointInt> cells;
    if (kind == 0) {
        for (int row = 10; row <= 15; ++row) {
            cells.emplace_back(row, 28);
        }
    } else if (kind == 1) {
        for (int col = 11; col <= 18; ++col) {
            cells.emplace_back(1, col);
        }
    }
    return cells;
}
