// Every page of the tower guide and of the help keeps its texts inside its box on both screen
// types, read back from the drawn frame: no text ink within a margin of the guide's inner frame or
// of the help picture's edge, where a long line would cross or be cut off.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Backend.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

#include "DialogFixture.h"
#include "dialogs/PopupHelp.h"
#include "dialogs/PopupMore.h"
#include "model/GameConfig.h"

namespace {

struct Screen {
    const char* name;
    eng::Size size;
    int type;
};

const Screen SCREENS[] = {{"wide", {1920, 1080}, 0}, {"narrow", {1024, 768}, 1}};

// Least space between a text and the edge of its box, in design units.
constexpr float MARGIN = 12;

// A rectangle in a node's own units.
struct Box {
    float left, bottom, right, top;
};

// The inside of the guide's inner frame on its background (the frame's line runs at 24 units from
// each side of the 1174 x 992 background and 106 units below its top).
constexpr Box GUIDE_FRAME{24, 24, 1150, 886};

class TextInsideItsBox : public dialogtest::DialogTest, public ::testing::WithParamInterface<Screen> {
  protected:
    eng::Size screenSize() const override { return GetParam().size; }

    // Screen pixels of text ink (the dark text colours, not the cream, tan or frame colours) in
    // the strips of width MARGIN inside the left and right edges of box (in node's units).
    int inkNearTheSides(const eng::Node* node, const Box& box) {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        if (!dialogtest::backend()->readPixels(rgba, width, height)) {
            ADD_FAILURE() << "no pixels";
            return -1;
        }
        int ink = 0;
        for (const Box& strip : {Box{box.left, box.bottom, box.left + MARGIN, box.top},
                                 Box{box.right - MARGIN, box.bottom, box.right, box.top}}) {
            const eng::Vec2 low = node->convertToWorldSpace({strip.left, strip.bottom});
            const eng::Vec2 high = node->convertToWorldSpace({strip.right, strip.top});
            for (int y = static_cast<int>(low.y) + 1; y < static_cast<int>(high.y); ++y) {
                for (int x = static_cast<int>(low.x) + 1; x < static_cast<int>(high.x); ++x) {
                    const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
                    ink += (p[0] + p[1] + p[2]) / 3 < 110;
                }
            }
        }
        return ink;
    }
};

// A label's box in its parent's units.
Box boxOf(const eng::Label& label) {
    const eng::Size size = label.getContentSize() * label.getScale();
    const float left = label.getPositionX() - size.width * label.getAnchorPoint().x;
    const float bottom = label.getPositionY() - size.height * label.getAnchorPoint().y;
    return {left, bottom, left + size.width, bottom + size.height};
}

TEST_P(TextInsideItsBox, EveryGuidePageKeepsItsDescriptionAndNoteInsideTheFrame) {
    ASSERT_EQ(GameConfig::getInstance()->getScreenType(), GetParam().type);
    for (int index = 0; index < PopupMore::PAGES; ++index) {
        SCOPED_TRACE(PopupMore::getName(index));
        PopupMore* guide = open(PopupMore::create(index, true, nullptr));
        ASSERT_NE(guide, nullptr);
        for (const eng::Label* label : {guide->getDescriptionLabel(), guide->getUpgradeNoteLabel()}) {
            ASSERT_NE(label, nullptr);
            SCOPED_TRACE(label->getString());
            const Box box = boxOf(*label);
            EXPECT_GE(box.left, GUIDE_FRAME.left + MARGIN);
            EXPECT_LE(box.right, GUIDE_FRAME.right - MARGIN);
            EXPECT_GE(box.bottom, GUIDE_FRAME.bottom + MARGIN);
            EXPECT_LE(box.top, GUIDE_FRAME.top - MARGIN);
        }
        // Above the paging buttons, down to the picture's top: nothing but the body and the frame.
        frame();
        EXPECT_EQ(inkNearTheSides(guide->getBackground(), {GUIDE_FRAME.left, 170, GUIDE_FRAME.right, 860}),
                  0);
        guide->removeFromParent();
    }
}

TEST_P(TextInsideItsBox, EveryHelpPageKeepsItsTextsInsideThePicture) {
    ASSERT_EQ(GameConfig::getInstance()->getScreenType(), GetParam().type);
    PopupHelp* help = open(PopupHelp::create());
    ASSERT_NE(help, nullptr);
    const int pages = help->getPageCount(); // Next on the last page removes the dialog
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(help->getPage(), page);
        const eng::Sprite* picture = help->getPicture();
        const eng::Size size = picture->getContentSize();
        ASSERT_GT(size.width, 2 * MARGIN);
        frame();
        // The picture's own frame line is 3 units wide and its corners round off over 24 units.
        EXPECT_EQ(inkNearTheSides(picture, {3, 24, size.width - 3, size.height - 24}), 0);
        if (page < pages) {
            help->menuNextCallback(nullptr);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothScreenTypes, TextInsideItsBox, ::testing::ValuesIn(SCREENS),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
