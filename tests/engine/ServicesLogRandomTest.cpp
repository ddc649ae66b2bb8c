/*
 * Checks the engine's log capture, its text formatting and its random numbers. Capture and the
 * quiet flag are switches that outlast a call, so the tests that use them turn them off again
 * before they end. The generator keeps state between calls as well, so each test that draws
 * numbers seeds it first and gets the same ones on every run.
 */
#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/StringUtils.h"

namespace {

TEST(DebugLogCapture, KeepsFormattedLinesWhileCapturingAndQuietSilencesStderr) {
    eng::LogCapture::start();
    testing::internal::CaptureStderr();
    eng::log("Number creep update path: %d", 3);
    // Quiet stops the echo to stderr but not the capture: take returns both lines below, while
    // echoed holds only the first.
    eng::LogCapture::setQuiet(true);
    eng::log("Select row, col : %d - %d", 4, 17);
    eng::LogCapture::setQuiet(false);
    std::string echoed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(echoed, "Number creep update path: 3\n");
    EXPECT_EQ(eng::LogCapture::take(),
              (std::vector<std::string>{"Number creep update path: 3", "Select row, col : 4 - 17"}));
    EXPECT_TRUE(eng::LogCapture::take().empty()) << "take forgets what it returned";

    eng::LogCapture::stop();
    testing::internal::CaptureStderr();
    eng::log("Remove tower");
    testing::internal::GetCapturedStderr();
    eng::LogCapture::start();
    EXPECT_TRUE(eng::LogCapture::take().empty()) << "nothing is kept while not capturing";
    eng::LogCapture::stop();
}

TEST(DebugLogCapture, ALongLineIsKeptWhole) {
    eng::LogCapture::start();
    eng::LogCapture::setQuiet(true);
    std::string longText(3000, 'y');
    eng::log("<%s>", longText.c_str());
    // An empty message still counts as a line.
    eng::log("%s", "");
    eng::LogCapture::setQuiet(false);
    EXPECT_EQ(eng::LogCapture::take(), (std::vector<std::string>{"<" + longText + ">", ""}));
    eng::LogCapture::stop();
}

TEST(DebugLogCapture, FormatHandlesEmptyAndLongResults) {
    EXPECT_EQ(eng::format("%s", ""), "");
    std::string longText(5000, 'x');
    EXPECT_EQ(eng::format("[%s]", longText.c_str()), "[" + longText + "]");
    EXPECT_EQ(eng::format("bestscore_%d", 3), "bestscore_3");
}

struct RangeCase {
    int min, max;
};

TEST(SharedRandom, RandomIntCoversBothBoundsAndNothingOutside) {
    eng::seedRandom(7);
    for (RangeCase r : {RangeCase{0, 1}, RangeCase{-2, 2}, RangeCase{10, 15}, RangeCase{1, 6}}) {
        SCOPED_TRACE(testing::Message() << "[" << r.min << ", " << r.max << "]");
        std::set<int> seen;
        // These are 2000 draws from at most six values: if they are uniform, the chance of missing
        // one is about 6 * (5/6)^2000, in effect zero, and the seed fixes the outcome.
        for (int i = 0; i < 2000; ++i) {
            int v = eng::randomInt(r.min, r.max);
            ASSERT_GE(v, r.min);
            ASSERT_LE(v, r.max);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(r.max - r.min + 1))
            << "every value, bounds included, appears";
    }
    EXPECT_EQ(eng::randomInt(5, 5), 5);
    EXPECT_EQ(eng::randomInt(9, 3), 9) << "min > max gives min";
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 100; ++i) {
        int v = eng::randomInt(INT_MIN, INT_MAX); // the span does not fit an int
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(SharedRandom, RandomFloatNeverReturnsItsUpperBound) {
    eng::seedRandom(99);
    // Floats near 1e8 are 8 apart: about half the draws would round up to max.
    const float min = 1.0e8f;
    // 1e8 is a multiple of 8, so max is the very next float and min is the only value a draw may
    // return.
    const float max = min + 8.0f;
    for (int i = 0; i < 200; ++i) {
        float v = eng::randomFloat(min, max);
        ASSERT_GE(v, min);
        ASSERT_LT(v, max);
    }
    // An empty range has no value below max, so the bound itself comes back.
    EXPECT_EQ(eng::randomFloat(2.0f, 2.0f), 2.0f);
}

TEST(SharedRandom, TheSameSeedReplaysTheSameDraws) {
    auto draw = [](uint64_t seed) {
        eng::seedRandom(seed);
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            // Whole numbers up to 1000 are exact in a float, so nothing is lost by keeping the
            // three kinds of draw in one list.
            out.push_back(static_cast<float>(eng::randomInt(0, 1000)));
            out.push_back(eng::rand01());
            out.push_back(eng::randomFloat(-3.0f, 5.0f));
        }
        return out;
    };
    std::vector<float> first = draw(12345);
    EXPECT_EQ(draw(12345), first);
    EXPECT_NE(draw(12346), first);
    // Each round stored three values: the integer at i, rand01 at i + 1 and randomFloat at i + 2.
    for (size_t i = 0; i < first.size(); i += 3) {
        EXPECT_GE(first[i + 1], 0.0f);
        EXPECT_LT(first[i + 1], 1.0f);
        EXPECT_GE(first[i + 2], -3.0f);
        EXPECT_LT(first[i + 2], 5.0f);
    }
}

} // namespace
