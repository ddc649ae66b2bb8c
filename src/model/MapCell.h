#pragma once
// One cell of a grid map (26 rows of 30 cells, addressed map[row][col]). Maps are made and freed
// by GameConfig and owned by the board, one per path kind; the path search writes value and dir.

#include "model/PointInt.h"

struct MapCell {
    int value = 0; // -2 wall, -1 tower, 0 free, 1 free and on a written route; >= 0 is passable
    PointInt dir;  // step to the next cell of the last route written through here; (0, 0) on its exit
    int count = 0; // living ground creeps whose logical cell this is
};
