// The shelf packer places every frame on the sheet, apart from the others and from the border.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShelfPacker.h"

namespace {

using tools::PackRect;

// Needs packed.rects in the order of sizes, since entry i of one is compared with entry i of the
// other. The label and index in each message identify the failing case.
void expectValidPacking(const std::vector<PackRect>& sizes, const tools::PackResult& packed, int maxWidth,
                        int pad, const std::string& label) {
    // Guards the indexing below. An ASSERT leaves only this helper, so the calling test carries on
    // with its next case.
    ASSERT_EQ(packed.rects.size(), sizes.size()) << label;
    EXPECT_LE(packed.width, maxWidth) << label;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const PackRect& r = packed.rects[i];
        EXPECT_EQ(r.w, sizes[i].w) << label << " #" << i;
        EXPECT_EQ(r.h, sizes[i].h) << label << " #" << i;
        // The padding also applies at the sheet's border: with a pad of 2, no frame starts before
        // 2 or ends closer than 2 px to the far edges.
        EXPECT_GE(r.x, pad) << label << " #" << i;
        EXPECT_GE(r.y, pad) << label << " #" << i;
        EXPECT_LE(r.x + r.w + pad, packed.width) << label << " #" << i;
        EXPECT_LE(r.y + r.h + pad, packed.height) << label << " #" << i;
        for (std::size_t j = i + 1; j < sizes.size(); ++j) {
            const PackRect& q = packed.rects[j];
            const bool apart = r.x + r.w + pad <= q.x || q.x + q.w + pad <= r.x || r.y + r.h + pad <= q.y ||
                               q.y + q.h + pad <= r.y;
            EXPECT_TRUE(apart) << label << ": #" << i << " and #" << j;
        }
    }
}

TEST(ShelfPacker, PlacesEveryFrameApartAndInside) {
    struct Case {
        const char* label;
        std::vector<PackRect> sizes;
        int maxWidth;
    };
    std::vector<PackRect> many;
    for (int i = 0; i < 60; ++i) {
        // A fixed formula gives mixed sizes that are the same on every run: widths from 10 to 159
        // and heights from 8 to 127. For i = 5 it yields 45 x 33.
        many.push_back(PackRect{0, 0, 10 + (i * 37) % 150, 8 + (i * 53) % 120});
    }
    // With a pad of 2 on both sides, a 252 px frame takes exactly 256 px, so it must be accepted,
    // and two of them cannot share a shelf.
    const Case cases[] = {
        {"one frame", {{0, 0, 90, 90}}, 256},
        {"exactly the width", {{0, 0, 252, 10}, {0, 0, 252, 10}}, 256},
        {"equal heights",
         {{0, 0, 60, 40}, {0, 0, 60, 40}, {0, 0, 60, 40}, {0, 0, 60, 40}, {0, 0, 60, 40}},
         256},
        {"tall and flat", {{0, 0, 10, 200}, {0, 0, 240, 4}, {0, 0, 1, 1}, {0, 0, 120, 120}}, 256},
        {"many", many, 512},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto packed = tools::packShelves(c.sizes, c.maxWidth, 2, error);
        ASSERT_TRUE(packed.has_value()) << c.label << ": " << error;
        expectValidPacking(c.sizes, *packed, c.maxWidth, 2, c.label);
    }
}

TEST(ShelfPacker, RefusesFramesThatCannotBePlaced) {
    struct Case {
        const char* label;
        std::vector<PackRect> sizes;
        const char* message;
    };
    // The first case is one pixel over the limit accepted above: 253 + 2 + 2 = 257. In the second,
    // a valid frame comes first, so a single bad one must refuse the whole set.
    const Case cases[] = {
        {"too wide with padding", {{0, 0, 253, 10}}, "wider than the sheet"},
        {"zero width", {{0, 0, 10, 10}, {0, 0, 0, 10}}, "empty size"},
        {"negative height", {{0, 0, 10, -1}}, "empty size"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(tools::packShelves(c.sizes, 256, 2, error).has_value()) << c.label;
        // Only part of the message is compared, so the packer may add details around it.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.label << ": " << error;
    }
}

TEST(ShelfPacker, SmallestSheetStaysWithinTheSideLimit) {
    std::vector<PackRect> sizes;
    for (int i = 0; i < 40; ++i) {
        sizes.push_back(PackRect{0, 0, 100, 100});
    }
    std::string error;
    const auto packed = tools::packSmallest(sizes, 1024, 2, error);
    ASSERT_TRUE(packed.has_value()) << error;
    EXPECT_LE(packed->height, 1024);
    // At most ten such squares fit across 1024 px, so four shelves are enough: 2 + 4 x 102 = 410
    // px high, far below the limit.
    expectValidPacking(sizes, *packed, 1024, 2, "forty squares");
    // 40 squares of 102 need at least 416160 px; a shelf packing of squares wastes little.
    EXPECT_LE(static_cast<long>(packed->width) * packed->height, 416160L * 13 / 10);

    // 200 squares cover 2000000 px even without padding, while a 512 x 512 sheet has 262144, so no
    // arrangement can succeed.
    std::vector<PackRect> tooMany(200, PackRect{0, 0, 100, 100});
    EXPECT_FALSE(tools::packSmallest(tooMany, 512, 2, error).has_value());
    EXPECT_FALSE(error.empty());
}

} // namespace
