#include "panels/WaveCardTags.h"

#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/StringUtils.h"

#include "panels/PanelWidgets.h"
#include "widgets/Widgets.h"

namespace panels {

namespace {

constexpr float TAG_SIZE = 22;
// A plate's height: the card's centred text keeps clear of the top and bottom 26 units.
constexpr float PLATE_HEIGHT = 26;
constexpr float TEXT_INSET = 6;
const eng::Color4B TAG_TEXT{255, 255, 255, 255};
const eng::Color4F PLATE{0, 0, 0, 0.55f};

eng::Label* addTag(eng::Node* card, eng::DrawNode*& plate) {
    plate = eng::DrawNode::create();
    card->addChild(plate);
    eng::Label* tag = widgets::addLabel(card, "", widgets::BOLD_FONT, TAG_SIZE);
    if (tag != nullptr) {
        tag->setTextColor(TAG_TEXT);
    }
    return tag;
}

// The tag's text on a plate just wide enough for it, in the corner of the card whose x edge is
// cornerX (0 left, the card's width right) and whose lower edge is bottom.
void place(eng::Label* tag, eng::DrawNode* plate, const std::string& text, float cornerX, float bottom,
           bool fromLeft) {
    plate->clear();
    if (tag == nullptr) {
        return;
    }
    tag->setString(text);
    const float width = tag->getContentSize().width + 2 * TEXT_INSET;
    const float left = fromLeft ? cornerX : cornerX - width;
    plate->drawSolidRect({left, bottom}, {left + width, bottom + PLATE_HEIGHT}, PLATE);
    tag->setAnchorPoint({0, 0.5f});
    tag->setPosition(left + TEXT_INSET, bottom + PLATE_HEIGHT / 2);
}

} // namespace

WaveCardTags addWaveCardTags(eng::Node* card, float width, float height) {
    WaveCardTags tags;
    tags.level = addTag(card, tags.levelPlate);
    tags.count = addTag(card, tags.countPlate);
    tags.width = width;
    tags.height = height;
    return tags;
}

void showWaveCardTags(const WaveCardTags& tags, int level, int count) {
    // Opposite corners keep the tags clear of the card's centred text.
    if (tags.levelPlate != nullptr) {
        place(tags.level, tags.levelPlate, eng::format("Lv %d", level), 0, tags.height - PLATE_HEIGHT, true);
    }
    if (tags.countPlate != nullptr) {
        place(tags.count, tags.countPlate, eng::format("x%d", count), tags.width, 0, false);
    }
}

} // namespace panels
