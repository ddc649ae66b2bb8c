#pragma once
// Small helpers shared by the map and route tests: an owning map, towers and cell-by-cell
// comparison of two maps.

#include <memory>
#include <sstream>
#include <string>

#include "model/GridMap.h"
#include "model/MapCell.h"
#include "model/PointInt.h"

struct MapDeleter {
    void operator()(MapCell** map) const { GridMap::freeMap(map); }
};
using MapPtr = std::unique_ptr<MapCell*, MapDeleter>;

inline MapPtr makeMap(int kind) {
    return MapPtr(GridMap::createMap(kind));
}

inline MapPtr copyMap(MapCell** map) {
    MapPtr copy(GridMap::newMap());
    for (int row = 0; row < GridMap::ROWS; ++row) {
        for (int col = 0; col < GridMap::COLS; ++col) {
            copy.get()[row][col] = map[row][col];
        }
    }
    return copy;
}

// A tower anchored at (row, col) stands on the 2 x 2 cells from its anchor.
inline void placeTower(MapCell** map, int row, int col) {
    for (int r = row; r <= row + 1; ++r) {
        for (int c = col; c <= col + 1; ++c) {
            map[r][c].value = -1;
        }
    }
}

inline bool sameCell(const MapCell& a, const MapCell& b) {
    return a.value == b.value && a.dir == b.dir && a.count == b.count;
}

// Empty when the maps agree in value, dir and count of every cell; otherwise the first few differences.
inline std::string mapDifferences(MapCell** a, MapCell** b) {
    std::ostringstream out;
    int shown = 0;
    for (int row = 0; row < GridMap::ROWS; ++row) {
        for (int col = 0; col < GridMap::COLS; ++col) {
            const MapCell& x = a[row][col];
            const MapCell& y = b[row][col];
            if (!sameCell(x, y) && shown++ < 8) {
                out << "(" << row << ", " << col << "): value " << x.value << " vs " << y.value << ", dir ("
                    << x.dir.row << ", " << x.dir.col << ") vs (" << y.dir.row << ", " << y.dir.col
                    << "), count " << x.count << " vs " << y.count << "\n";
            }
        }
    }
    return out.str();
}
