#pragma once
// Which parts of the screen a frame draws differently from the frame before (engine-private; the
// renderer owns one). Every primitive of a frame is folded, in drawing order, into a signature of
// each tile of the screen it can touch; a tile whose signature is the same as last frame's holds
// the same pixels already and need not be drawn again. Llvmpipe, OpenGL ES without a GPU, pays
// for every pixel it shades, and most of a frame (the desk, the walls, the panels) stands still.

#include <cstdint>
#include <vector>

namespace eng {

class ScreenDamage {
  public:
    struct PixelRect {
        int x, y, w, h;
    };

    // Starts the signatures of a frame of a pixel size; a size other than the last frame's makes
    // the whole screen damaged.
    void begin(int pixelsWide, int pixelsHigh);
    // Folds a primitive into the tiles that pixels within [minX, maxX] x [minY, maxY] (pixels of
    // the screen, top-left origin) inside clip can reach; nothing when they miss.
    void add(uint64_t signature, float minX, float minY, float maxX, float maxY, const PixelRect& clip);
    // Folds something that covers the whole screen (a clear).
    void addEverywhere(uint64_t signature);
    // The screen no longer holds the pixels of the frame last surveyed (drawn outside a survey,
    // resized, a renderer changed): the next frame is drawn whole.
    void invalidate();
    // Ends the frame: the rectangles (at most MAX_RECTS, covering every changed tile) to draw, and
    // false when the whole screen must be drawn. The frame's signatures become the reference.
    bool finish(std::vector<PixelRect>& damaged);

    static constexpr int TILE = 32;     // pixels a side
    static constexpr int MAX_RECTS = 8; // each costs the renderer a pass over the frame's commands

    // Mixes a value into a signature (order matters).
    static uint64_t mix(uint64_t signature, uint64_t value);

  private:
    int wide = 0, high = 0;    // pixels
    int columns = 0, rows = 0; // tiles
    bool known = false;        // previous holds what the screen shows
    std::vector<uint64_t> current, previous;
};

} // namespace eng
