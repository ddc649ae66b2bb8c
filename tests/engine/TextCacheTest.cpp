// Rasterised label texts: a text is rasterised once per style, whichever label shows it, and the
// cache of those pictures stays within its budget, least recently used out first.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/TextCache.h"
#include "engine/Texture.h"

using namespace eng;

namespace {

// Creates labels and watches three process-wide counters: texts rasterised, bytes and entries in
// the TextCache, and live textures. The cache and the autorelease pool outlive a single test, so
// the fixture empties the cache on both sides of each test and restores the budget that one test
// shrinks. Labels come from make() and belong to the autorelease pool, so they stay usable until
// that pool is cleared. The counters of rasterised texts and live textures are never reset here,
// which is why the tests compare them before and after a step.
class TextCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::getInstance()->reset();
        TextCache::getInstance().clear();
        TextCache::getInstance().setByteBudget(kBudget);
    }
    // The budget is put back before the cache is emptied, and the pool goes last, releasing the
    // labels the test made.
    void TearDown() override {
        TextCache::getInstance().setByteBudget(kBudget);
        TextCache::getInstance().clear();
        AutoreleasePool::getInstance().clear();
    }
    // A failed creation is reported here but does not stop the test, and null is then returned; a
    // caller that goes on to use the label has to check it.
    static Label* make(const std::string& text, float size = 24) {
        Label* label = Label::createWithTTF(text, rendertest::fontPath(), size);
        EXPECT_NE(label, nullptr) << "font " << rendertest::fontPath();
        return label;
    }
    // 8u << 20 is 8,388,608 bytes, far more than the short texts of these tests need unless a test
    // lowers it.
    static constexpr size_t kBudget = 8u << 20;
};

TEST_F(TextCacheTest, EachTextIsRasterisedOncePerStyleWhicheverLabelShowsIt) {
    Label* label = nullptr;
    Label* other = nullptr;
    struct Step {
        const char* what;
        std::function<void()> run;
        int rasterised; // texts rasterised by the step
    };
    // The steps build on one another and cannot be reordered: each sees the labels and the cache
    // as the earlier ones left them. For example, the first label turns red at no cost because the
    // second label has already had "Gold 120" rasterised in red. At the end the first label is red
    // with a blue outline of width 3 and the second is red, unoutlined and right-aligned, so their
    // empty texts count as two different pictures.
    const std::vector<Step> steps = {
        {"a new text", [&] { label = make("Gold 120"); }, 1},
        {"the same text set again", [&] { label->setString("Gold 120"); }, 0},
        {"the same colour set again", [&] { label->setTextColor(Color4B(255, 255, 255, 255)); }, 0},
        {"no outline asked for again", [&] { label->enableOutline(Color4B(0, 0, 0, 255), 0); }, 0},
        {"another text", [&] { label->setString("Gold 130"); }, 1},
        {"back to the first text", [&] { label->setString("Gold 120"); }, 0},
        {"a second label with that text", [&] { other = make("Gold 120"); }, 0},
        {"another colour", [&] { other->setTextColor(Color4B(255, 0, 0, 255)); }, 1},
        {"the first label in that colour", [&] { label->setTextColor(Color4B(255, 0, 0, 255)); }, 0},
        {"an outline", [&] { label->enableOutline(Color4B(0, 0, 0, 255), 2); }, 1},
        {"the same outline again", [&] { label->enableOutline(Color4B(0, 0, 0, 255), 2); }, 0},
        {"another outline colour", [&] { label->enableOutline(Color4B(0, 0, 255, 255), 2); }, 1},
        {"another outline width", [&] { label->enableOutline(Color4B(0, 0, 255, 255), 3); }, 1},
        {"another size", [] { make("Gold 120", 30); }, 1},
        {"another alignment", [&] { other->setAlignment(TextHAlignment::RIGHT); }, 1},
        {"the empty text", [&] { other->setString(""); }, 1},
        {"the empty text on another label", [&] { label->setString(""); }, 1}, // its own style
    };
    for (const Step& step : steps) {
        const uint64_t before = Label::getRasterisedCount();
        step.run();
        EXPECT_EQ(Label::getRasterisedCount() - before, static_cast<uint64_t>(step.rasterised)) << step.what;
    }
    ASSERT_NE(label, nullptr);
    // The last step left this label with the empty text, which takes no width but still keeps a
    // height.
    EXPECT_EQ(label->getContentSize().width, 0);
    EXPECT_GT(label->getContentSize().height, 0);
}

TEST_F(TextCacheTest, ACachedTextHasTheSizeOfItsFirstRasterisation) {
    Label* first = make("Lives 20\nWave 3", 28);
    ASSERT_NE(first, nullptr);
    first->enableOutline(Color4B(0, 0, 0, 255), 2);
    const Size fresh = first->getContentSize();
    const uint64_t before = Label::getRasterisedCount();
    // The second label passes through the same two styles as the first, plain and then outlined,
    // so both pictures come from the cache and the count stays put.
    Label* second = make("Lives 20\nWave 3", 28);
    second->enableOutline(Color4B(0, 0, 0, 255), 2);
    EXPECT_EQ(Label::getRasterisedCount() - before, 0u);
    EXPECT_EQ(second->getContentSize().width, fresh.width);
    EXPECT_EQ(second->getContentSize().height, fresh.height);
}

TEST_F(TextCacheTest, BudgetDropsTheLeastRecentlyUsedAndLabelsKeepTheirPictures) {
    TextCache& cache = TextCache::getInstance();
    Label* kept = make("Score 1");
    ASSERT_NE(kept, nullptr);
    // The cache was empty before this label, so its byte count is now the cost of one picture.
    const size_t one = cache.getByteCount();
    ASSERT_GT(one, 0u);
    // Room for about three texts of that size.
    cache.setByteBudget(one * 3 + one / 2);
    make("Score 2");
    make("Score 3");
    make("Score 1"); // used again: now the most recent
    make("Score 4"); // over the budget: "Score 2" goes
    EXPECT_LE(cache.getByteCount(), cache.getByteBudget());
    EXPECT_EQ(cache.getEntryCount(), 3u);

    // The cache now holds "Score 3", "Score 4" and "Score 1". If one picture took 1000 bytes, the
    // budget would be 3500: three fit and a fourth would not. "Score 1" is asked for first because
    // fetching "Score 2" again pushes another entry out.
    const uint64_t before = Label::getRasterisedCount();
    make("Score 1");
    EXPECT_EQ(Label::getRasterisedCount() - before, 0u) << "the recently used text was dropped";
    make("Score 2");
    EXPECT_EQ(Label::getRasterisedCount() - before, 1u) << "the least recently used text was kept";

    // Dropping every entry leaves the label its picture; a picture beyond the budget is not kept.
    cache.setByteBudget(one / 2);
    // Lowering the budget evicts at once, without waiting for the next text to be added.
    EXPECT_EQ(cache.getEntryCount(), 0u);
    EXPECT_EQ(cache.getByteCount(), 0u);
    EXPECT_GT(kept->getContentSize().width, 0);
    make("Score 5");
    EXPECT_EQ(cache.getEntryCount(), 0u);
}

TEST_F(TextCacheTest, ClearLetsGoOfEveryPicture) {
    // Textures already alive are counted in, so the checks below measure just the three pictures
    // made here.
    const size_t before = Texture::getLiveCount();
    for (const char* text : {"Sell", "Upgrade", "Level 3"}) {
        make(text);
    }
    AutoreleasePool::getInstance().clear(); // the labels are gone; the cache still holds their pictures
    EXPECT_EQ(Texture::getLiveCount(), before + 3);
    TextCache::getInstance().clear();
    EXPECT_EQ(Texture::getLiveCount(), before);
    EXPECT_EQ(TextCache::getInstance().getByteCount(), 0u);
}

} // namespace
