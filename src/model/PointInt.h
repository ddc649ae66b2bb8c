#pragma once
// An integer grid point (row, col): a cell address in a grid map, or a one-step direction
// (row step, column step). A plain value; every operation leaves its operands unchanged.

struct PointInt {
    int row = 0;
    int col = 0;

    constexpr PointInt() = default;
    constexpr PointInt(int row_, int col_) : row(row_), col(col_) {}

    constexpr bool operator==(const PointInt& o) const { return row == o.row && col == o.col; }
    constexpr PointInt operator-(const PointInt& o) const { return {row - o.row, col - o.col}; }
    constexpr PointInt operator+(const PointInt& o) const { return {row + o.row, col + o.col}; }
};
