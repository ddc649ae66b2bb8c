#pragma once

// Places sprite frames on one sheet: shelves filled left to right, tallest frames first, with a
// fixed gap between frames and around the border so linear filtering never bleeds a neighbour in.

#include <optional>
#include <string>
#include <vector>

namespace tools {

struct PackRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct PackResult {
    int width = 0; // sheet size actually used (border included)
    int height = 0;
    std::vector<PackRect> rects; // one per input size, in input order
};

// Packs on a sheet at most maxWidth wide; returns none (and sets error) when a frame has a
// non-positive size or cannot fit the width.
std::optional<PackResult> packShelves(const std::vector<PackRect>& sizes, int maxWidth, int padding,
                                      std::string& error);

// Tries sheet widths from 256 up to maxSide and keeps the packing with the smallest area whose
// height also stays within maxSide.
std::optional<PackResult> packSmallest(const std::vector<PackRect>& sizes, int maxSide, int padding,
                                       std::string& error);

} // namespace tools
