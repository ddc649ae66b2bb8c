// Two-phase creation: an object whose init succeeds comes back live and autoreleased with the
// arguments its init was given; one whose init refuses is freed and none comes back.

#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/Create.h"
#include "engine/Ref.h"

using eng::AutoreleasePool;

namespace {

struct Record {
    int deaths = 0;
    int inits = 0;
};

// Keeps its destructor private, as some nodes do: only a release (or the helper) may free it.
class Widget : public eng::Ref {
  public:
    static Widget* create(Record* record, int size, std::string label, std::unique_ptr<int> extra) {
        return eng::createInitialised(new Widget(record), &Widget::initWith, size, std::move(label),
                                      std::move(extra));
    }
    // As create does when the allocation gave nothing.
    static Widget* createFromNone() {
        return eng::createInitialised(static_cast<Widget*>(nullptr), &Widget::initWith, 1, "", nullptr);
    }
    int size = 0;
    std::string label;
    std::unique_ptr<int> extra;

  private:
    explicit Widget(Record* record) : record(record) {}
    ~Widget() override { ++record->deaths; }
    // Refuses a negative size.
    bool initWith(int newSize, std::string newLabel, std::unique_ptr<int> newExtra) {
        ++record->inits;
        size = newSize;
        label = std::move(newLabel);
        extra = std::move(newExtra);
        return newSize >= 0;
    }
    Record* record;
};

class CreateInitialised : public ::testing::Test {
  protected:
    void SetUp() override { AutoreleasePool::getInstance().clear(); }
    void TearDown() override { AutoreleasePool::getInstance().clear(); }
    Record record;
};

TEST_F(CreateInitialised, ASuccessfulInitGivesALiveAutoreleasedObjectWithItsArguments) {
    Widget* widget = Widget::create(&record, 3, "three", std::make_unique<int>(7));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(record.inits, 1);
    EXPECT_EQ(widget->size, 3);
    EXPECT_EQ(widget->label, "three");
    ASSERT_NE(widget->extra, nullptr) << "a move-only argument reaches init";
    EXPECT_EQ(*widget->extra, 7);
    EXPECT_EQ(widget->getReferenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(widget));
    EXPECT_EQ(record.deaths, 0);
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(record.deaths, 1) << "nobody retained it: the pool was its only owner";
}

TEST_F(CreateInitialised, ARefusedInitFreesTheObjectAndGivesNone) {
    EXPECT_EQ(Widget::create(&record, -1, "refused", nullptr), nullptr);
    EXPECT_EQ(record.inits, 1);
    EXPECT_EQ(record.deaths, 1) << "freed at once";
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u) << "nothing left for the pool to release";
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(record.deaths, 1);
}

TEST_F(CreateInitialised, NoObjectGivesNoneWithoutAnInit) {
    EXPECT_EQ(Widget::createFromNone(), nullptr);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);
}

} // namespace
