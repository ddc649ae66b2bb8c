#pragma once
// The bookkeeping of one cell during one path search; never kept beyond the search.

#include "model/PointInt.h"

struct CellAStar {
    PointInt parent; // the cell from which this cell was first reached
    float f = 0;     // g plus the estimate to the nearest exit
    float g = 0;     // cost of the route from the start to here
    int state = 0;   // 0 not reached, 1 closed (expanded), 2 open (waiting)
};
