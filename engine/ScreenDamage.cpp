#include "engine/ScreenDamage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

constexpr uint64_t SEED = 0x9e3779b97f4a7c15ull;

int64_t area(const ScreenDamage::PixelRect& r) {
    return int64_t(r.w) * r.h;
}

ScreenDamage::PixelRect unite(const ScreenDamage::PixelRect& a, const ScreenDamage::PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return ScreenDamage::PixelRect{x0, y0, x1 - x0, y1 - y0};
}

} // namespace

uint64_t ScreenDamage::mix(uint64_t signature, uint64_t value) {
    // splitmix64's finaliser over the running signature: cheap, and every input bit reaches every
    // output bit, so a moved vertex or a changed tint never leaves a tile's signature as it was.
    uint64_t z = signature + SEED + value;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

void ScreenDamage::begin(int pixelsWide, int pixelsHigh) {
    if (pixelsWide != wide || pixelsHigh != high) {
        wide = pixelsWide;
        high = pixelsHigh;
        columns = (std::max(wide, 0) + TILE - 1) / TILE;
        rows = (std::max(high, 0) + TILE - 1) / TILE;
        known = false;
    }
    current.assign(static_cast<size_t>(columns) * rows, SEED);
}

void ScreenDamage::add(uint64_t signature, float minX, float minY, float maxX, float maxY,
                       const ScreenDamage::PixelRect& clip) {
    // A pixel of margin on every side, whatever the rasteriser's edge rule.
    const float x0 = std::max(minX - 1, static_cast<float>(std::max(clip.x, 0)));
    const float y0 = std::max(minY - 1, static_cast<float>(std::max(clip.y, 0)));
    const float x1 = std::min(maxX + 1, static_cast<float>(std::min(clip.x + clip.w, wide)));
    const float y1 = std::min(maxY + 1, static_cast<float>(std::min(clip.y + clip.h, high)));
    if (!(x1 > x0) || !(y1 > y0)) {
        return;
    }
    const int c0 = static_cast<int>(x0) / TILE, r0 = static_cast<int>(y0) / TILE;
    const int c1 = std::min(columns - 1, static_cast<int>(std::ceil(x1)) / TILE);
    const int r1 = std::min(rows - 1, static_cast<int>(std::ceil(y1)) / TILE);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            uint64_t& tile = current[static_cast<size_t>(r) * columns + c];
            tile = mix(tile, signature);
        }
    }
}

void ScreenDamage::addEverywhere(uint64_t signature) {
    for (uint64_t& tile : current) {
        tile = mix(tile, signature);
    }
}

void ScreenDamage::invalidate() {
    known = false;
}

bool ScreenDamage::finish(std::vector<PixelRect>& damaged) {
    damaged.clear();
    const bool wasKnown = known && previous.size() == current.size();
    previous.swap(current);
    known = true;
    if (!wasKnown) {
        return false;
    }
    // Runs of changed tiles in each row, grown downwards while the row below has the same run.
    std::vector<ScreenDamage::PixelRect> open, closed;
    for (int r = 0; r < rows; ++r) {
        std::vector<ScreenDamage::PixelRect> runs;
        for (int c = 0; c < columns;) {
            const size_t at = static_cast<size_t>(r) * columns + c;
            if (previous[at] == current[at]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < columns && previous[static_cast<size_t>(r) * columns + c] !=
                                      current[static_cast<size_t>(r) * columns + c]) {
                ++c;
            }
            runs.push_back(ScreenDamage::PixelRect{start * TILE, r * TILE, (c - start) * TILE, TILE});
        }
        std::vector<ScreenDamage::PixelRect> next;
        for (const ScreenDamage::PixelRect& run : runs) {
            auto same = std::find_if(open.begin(), open.end(), [&](const ScreenDamage::PixelRect& o) {
                return o.x == run.x && o.w == run.w && o.y + o.h == run.y;
            });
            if (same != open.end()) {
                ScreenDamage::PixelRect grown = *same;
                grown.h += TILE;
                next.push_back(grown);
                open.erase(same);
            } else {
                next.push_back(run);
            }
        }
        closed.insert(closed.end(), open.begin(), open.end());
        open.swap(next);
    }
    closed.insert(closed.end(), open.begin(), open.end());
    // Each rectangle is a pass over the frame: merge the pair that wastes the fewest pixels until
    // few enough are left.
    while (closed.size() > static_cast<size_t>(MAX_RECTS)) {
        size_t bestA = 0, bestB = 1;
        int64_t bestWaste = std::numeric_limits<int64_t>::max();
        for (size_t a = 0; a < closed.size(); ++a) {
            for (size_t b = a + 1; b < closed.size(); ++b) {
                const int64_t waste = area(unite(closed[a], closed[b])) - area(closed[a]) - area(closed[b]);
                if (waste < bestWaste) {
                    bestWaste = waste;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        closed[bestA] = unite(closed[bestA], closed[bestB]);
        closed.erase(closed.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
    int64_t total = 0;
    for (ScreenDamage::PixelRect& rect : closed) {
        // The last column and row of tiles may reach past the screen.
        rect.w = std::min(rect.x + rect.w, wide) - rect.x;
        rect.h = std::min(rect.y + rect.h, high) - rect.y;
        total += area(rect);
    }
    // Nearly everything changed: one pass over the whole screen is cheaper than several.
    if (total * 10 >= int64_t(wide) * high * 9) {
        return false;
    }
    damaged = std::move(closed);
    return true;
}

} // namespace eng
