/*
 * Draws a compact result panel from two rectangles and a handful of labels. The factories differ
 * only in the win flag, and init picks one of two fixed layouts by screen type before placing
 * anything. Scores pass through formatScore, which the result dialog uses too. The best score is
 * read and compared but not written here.
 */
#include "dialogs/WinLoseInfo.h"

#include "engine/Create.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/StringUtils.h"
#include "engine/UserDefault.h"

#include "dialogs/DialogParts.h"
#include "model/GameConfig.h"
#include "widgets/Widgets.h"

namespace {

// The layout of one screen type.
struct SummaryLayout {
    // Panel size; the positions below are measured from its lower left corner.
    eng::Size size;
    float bandBottom; // the black header band runs from here to the top
    float titleSize;
    eng::Vec2 title;
    float textSize;
    eng::Vec2 totalCaption, totalValue, bestCaption, bestValue;
};

// Entry 1 is for screen type 1, entry 0 for every other type. The title sits in the middle of the
// header band: in entry 0 the band runs from 482 to 570, so its centre is 526, and half the width
// of 568 gives 284. Entry 1 follows the same rule with 371 and 187, so a changed size or band
// needs a new title position.
constexpr SummaryLayout LAYOUTS[2] = {
    {{568, 570}, 482, 40, {284, 526}, 44, {50, 410}, {300, 410}, {50, 330}, {300, 330}},
    {{374, 394}, 348, 32, {187, 371}, 34, {35, 290}, {225, 290}, {35, 225}, {225, 225}},
};

// Makes a left-anchored label with a black outline one unit wide; returns null, with nothing
// styled, when the label could not be made.
eng::Label* addOutlinedText(eng::Node* parent, const std::string& text, const char* font, float size,
                            eng::Vec2 position) {
    eng::Label* label = widgets::addLabel(parent, text, font, size, position);
    if (label != nullptr) {
        label->setAnchorPoint({0, 0.5f});
        label->enableOutline(eng::Color4B(0, 0, 0, 255), 1);
    }
    return label;
}

} // namespace

std::string WinLoseInfo::formatScore(int score) {
    if (score >= 1000) {
        // The zero padding matters: 12005 splits into 12 and 5 and must read "12,005", not "12,5".
        return eng::format("%d,%03d", score / 1000, score % 1000);
    }
    return eng::format("%d", score);
}

int WinLoseInfo::bestScore(int score, int mode) {
    const int stored = eng::UserDefault::getInstance().getIntegerForKey(eng::format("bestscore_%d", mode), 0);
    // Taking the higher value keeps the panel consistent even if the stored best is below this
    // score: 1500 against a stored 1200 gives 1500.
    return score > stored ? score : stored;
}

WinLoseInfo* WinLoseInfo::createWin(int score, int mode) {
    return create(score, mode, true);
}

WinLoseInfo* WinLoseInfo::createLose(int score, int mode) {
    return create(score, mode, false);
}

WinLoseInfo* WinLoseInfo::create(int score, int mode, bool win) {
    return eng::createInitialised(new WinLoseInfo(score, mode, win), &WinLoseInfo::init);
}

WinLoseInfo::WinLoseInfo(int finalScore, int gameMode, bool won)
    : score(finalScore), mode(gameMode), win(won) {}

bool WinLoseInfo::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setName("WinLoseInfo");
    setAnchorPoint({0, 0});
    const SummaryLayout& layout = LAYOUTS[GameConfig::getInstance()->getScreenType() == 1 ? 1 : 0];
    setContentSize(layout.size);
    eng::DrawNode* shapes = eng::DrawNode::create();
    // Without the shapes the whole panel fails, whereas a missing label is tolerated.
    if (shapes == nullptr) {
        return false;
    }
    shapes->drawSolidRect({0, layout.bandBottom}, {layout.size.width, layout.size.height},
                          eng::Color4F(0, 0, 0, 1));
    // The lower area is white at 30 percent, so the scene shows through. It ends exactly where the
    // band begins, so the two do not overlap.
    shapes->drawSolidRect({0, 0}, {layout.size.width, layout.bandBottom}, eng::Color4F(1, 1, 1, 0.3f));
    // Added before the labels so that the text is drawn on top of the rectangles.
    addChild(shapes);

    // The title skips addOutlinedText because its position is a centre, not a left edge.
    title = widgets::addLabel(this, win ? "You Win!" : "Level Failed!", widgets::REGULAR_FONT,
                              layout.titleSize, layout.title);
    addOutlinedText(this, "Total Score:", widgets::REGULAR_FONT, layout.textSize, layout.totalCaption);
    scoreValue =
        addOutlinedText(this, formatScore(score), widgets::BOLD_FONT, layout.textSize, layout.totalValue);
    addOutlinedText(this, "Best Score:", widgets::REGULAR_FONT, layout.textSize, layout.bestCaption);
    bestValue = addOutlinedText(this, formatScore(bestScore(score, mode)), widgets::BOLD_FONT,
                                layout.textSize, layout.bestValue);
    return true;
}
