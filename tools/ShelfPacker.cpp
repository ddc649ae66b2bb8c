/*
 * Computes where each frame goes without touching pixels. One function lays out shelves for a
 * given width limit, and the other calls it for a series of widths and keeps the smallest sheet.
 * Sorting is done on indices, so results go back to the caller's input positions.
 */
#include "ShelfPacker.h"

#include <algorithm>
#include <numeric>

namespace tools {

std::optional<PackResult> packShelves(const std::vector<PackRect>& sizes, int maxWidth, int padding,
                                      std::string& error) {
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (std::size_t i : order) {
        const PackRect& s = sizes[i];
        if (s.w <= 0 || s.h <= 0) {
            error = "frame " + std::to_string(i) + " has an empty size";
            return std::nullopt;
        }
        // The padding counts twice, for the left and right borders: at width 256 and padding 2 the
        // widest frame allowed is 252. Passing this check guarantees that a frame fits on a fresh
        // shelf.
        if (s.w + 2 * padding > maxWidth) {
            error = "frame " + std::to_string(i) + " is " + std::to_string(s.w) +
                    " px wide, wider than the sheet (" + std::to_string(maxWidth) + " px with padding " +
                    std::to_string(padding) + ")";
            return std::nullopt;
        }
    }
    // Tallest first means a shelf's first frame sets its height. Equal sizes keep their input
    // order, so the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(), [&sizes](std::size_t a, std::size_t b) {
        if (sizes[a].h != sizes[b].h) {
            return sizes[a].h > sizes[b].h;
        }
        return sizes[a].w > sizes[b].w;
    });

    PackResult result;
    result.rects.resize(sizes.size());
    int x = padding;
    int shelfY = padding;
    int shelfHeight = 0;
    int usedWidth = 0;
    for (std::size_t i : order) {
        const PackRect& s = sizes[i];
        // With width 256 and padding 2, a 150 px frame moves x from 2 to 154. A second one would
        // need 154 + 150 + 2 = 306, so it starts a new shelf.
        if (x + s.w + padding > maxWidth) {
            shelfY += shelfHeight + padding;
            x = padding;
            shelfHeight = 0;
        }
        result.rects[i] = PackRect{x, shelfY, s.w, s.h};
        x += s.w + padding;
        usedWidth = std::max(usedWidth, x);
        shelfHeight = std::max(shelfHeight, s.h);
    }
    // With no frames the sheet is just its border, 4 x 4 for padding 2.
    result.width = std::max(usedWidth, 2 * padding);
    result.height = shelfY + shelfHeight + padding;
    return result;
}

std::optional<PackResult> packSmallest(const std::vector<PackRect>& sizes, int maxSide, int padding,
                                       std::string& error) {
    std::optional<PackResult> best;
    std::string lastError = "no sheet width up to " + std::to_string(maxSide) + " px holds every frame";
    for (int width = 256; width <= maxSide; width += 128) {
        std::string attemptError;
        std::optional<PackResult> packed = packShelves(sizes, width, padding, attemptError);
        if (!packed) {
            lastError = attemptError;
            continue;
        }
        if (packed->height > maxSide) {
            continue;
        }
        // Uses the width actually filled, not the limit tried. On equal areas the earlier,
        // narrower attempt stays.
        const long area = static_cast<long>(packed->width) * packed->height;
        if (!best || area < static_cast<long>(best->width) * best->height) {
            best = std::move(packed);
        }
    }
    if (!best) {
        error = lastError;
    }
    return best;
}

} // namespace tools
