#include "panels/WaveCardTags.h"

#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/StringUtils.h"

#include "panels/PanelWidgets.h"

namespace panels {

namespace {

constexpr float TAG_SIZE = 22;
// A plate's height: the card's centred text keeps clear of the top and bottom 26 units.
constexpr float PLATE_HEIGHT = 26;
constexpr float PLATE_WIDTH = 62;
constexpr float TEXT_INSET = 6;
const eng::Color4B TAG_TEXT{255, 255, 255, 255};
const eng::Color4F PLATE{0, 0, 0, 0.55f};

// A dark plate in a corner of the card (from, to) with its tag on it, anchored at anchor.
eng::Label* addTag(eng::Node* card, const eng::Vec2& from, const eng::Vec2& to, float anchorX) {
    eng::DrawNode* plate = eng::DrawNode::create();
    plate->drawSolidRect(from, to, PLATE);
    card->addChild(plate);
    eng::Label* tag = addLabel(card, "", FONT_BOLD, TAG_SIZE);
    if (tag != nullptr) {
        tag->setTextColor(TAG_TEXT);
        tag->setAnchorPoint(eng::Vec2(anchorX, 0.5f));
        const float x = anchorX == 0 ? from.x + TEXT_INSET : to.x - TEXT_INSET;
        tag->setPosition(x, (from.y + to.y) / 2);
    }
    return tag;
}

} // namespace

WaveCardTags addWaveCardTags(eng::Node* card, float width, float height) {
    WaveCardTags tags;
    // Opposite corners keep the tags clear of the card's centred text.
    tags.level = addTag(card, {0, height - PLATE_HEIGHT}, {PLATE_WIDTH, height}, 0);
    tags.count = addTag(card, {width - PLATE_WIDTH, 0}, {width, PLATE_HEIGHT}, 1);
    return tags;
}

void showWaveCardTags(const WaveCardTags& tags, int level, int count) {
    if (tags.level != nullptr) {
        tags.level->setString(eng::format("Lv %d", level));
    }
    if (tags.count != nullptr) {
        tags.count->setString(eng::format("x%d", count));
    }
}

} // namespace panels
