/*
 * Builds a price label on a dark backing for each palette button, then recolours the labels as the
 * player's gold changes. Set-up reads each cost from the configuration once and keeps it, and
 * showGold compares the gold with those stored numbers. The affordable flags remember which colour
 * each label has now, so a call that changes no answer touches no label.
 */
#include "game/PalettePrices.h"

#include <string>

#include "engine/Create.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/StringUtils.h"

#include "model/GameConfig.h"

namespace {

const eng::Color4B PRICE_GOLD{255, 214, 64, 255};
const eng::Color4B PRICE_SHORT{235, 90, 80, 255};
const eng::Color4B OUTLINE{0, 0, 0, 255};
const eng::Color4F TAG_BACK{0.04f, 0.05f, 0.08f, 0.82f};
constexpr float FONT_SIZE = 34;
constexpr float TAG_HEIGHT = 42;
constexpr float INSET = 10; // from the button's edges to the tag's

} // namespace

PalettePrices* PalettePrices::create(const std::array<eng::Vec2, TYPES>& centres, const eng::Size& size) {
    return eng::createInitialised(new PalettePrices(), &PalettePrices::initPrices, centres, size);
}

bool PalettePrices::initPrices(const std::array<eng::Vec2, TYPES>& centres, const eng::Size& size) {
    if (!eng::Node::init()) {
        return false;
    }
    GameConfig* config = GameConfig::getInstance();
    for (int t = 0; t < TYPES; ++t) {
        const auto i = static_cast<size_t>(t);
        costs[i] = config->getTower(t, 0).cost;
        eng::Label* label =
            eng::Label::createWithTTF(eng::format("$%d", costs[i]), "fonts/Roboto-Bold.ttf", FONT_SIZE);
        if (label == nullptr) {
            continue; // no font: no tags, the buttons still work
        }
        label->enableOutline(OUTLINE, 2);
        label->setTextColor(PRICE_GOLD);
        label->setAnchorPoint(eng::Vec2(1, 0.5f));
        // Leaves 8 units on each side of the text, since the label is anchored by its right edge 8
        // in from the tag's: a text 60 wide gets a tag 76 wide.
        const float width = label->getContentSize().width + 16;
        // The lower right corner of the button, inside its frame.
        const eng::Vec2 corner = centres[i] + eng::Vec2(size.width / 2 - INSET, -size.height / 2 + INSET);
        eng::DrawNode* tag = eng::DrawNode::create();
        tag->drawSolidRect(corner + eng::Vec2(-width, 0), corner + eng::Vec2(0, TAG_HEIGHT), TAG_BACK);
        addChild(tag);
        label->setPosition(corner + eng::Vec2(-8, TAG_HEIGHT / 2));
        addChild(label);
        labels[i] = label;
        // Matches the gold colour set above, so the first showGold with too little gold sees a
        // difference and recolours.
        affordable[i] = true;
    }
    return true;
}

void PalettePrices::showGold(int gold) {
    for (size_t i = 0; i < labels.size(); ++i) {
        const bool canPay = gold >= costs[i];
        // A type without a label is skipped before its flag is touched, so it stays false whatever
        // the gold.
        if (labels[i] == nullptr || canPay == affordable[i]) {
            continue;
        }
        affordable[i] = canPay;
        labels[i]->setTextColor(canPay ? PRICE_GOLD : PRICE_SHORT);
    }
}

std::string PalettePrices::getText(int type) const {
    const eng::Label* label = labels[static_cast<size_t>(type)];
    return label != nullptr ? label->getString() : std::string();
}
