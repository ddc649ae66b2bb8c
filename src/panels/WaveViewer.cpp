/*
 * Shows the coming waves on four cards that slide left while a level runs. The cards are built
 * once and repainted in place: initWaves resets the counter, and nextWaves paints four waves from
 * index onward, sends the cards home and only then advances index. update moves the cards by
 * elapsed time and never repaints them, so the strip changes waves only when nextWaves is called.
 * A restored strip is repainted from the saved counter, then moved to its saved positions.
 */
#include "panels/WaveViewer.h"

#include "board/DrawBoder.h"
#include "engine/ByteStream.h"
#include "engine/Create.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "model/GameConfig.h"
#include "panels/PanelWidgets.h"
#include "widgets/Widgets.h"

namespace {

constexpr float CARD_WIDTH = 179;
constexpr float CARD_HEIGHT = 89;
const eng::Vec2 LABEL_POS(86, 44.5f);
const eng::Color4F BORDER_CURRENT(1, 1, 0, 1);
const eng::Color4F BORDER_NEXT(0.81f, 1, 0.81f, 1);

} // namespace

WaveViewer* WaveViewer::create() {
    return eng::createInitialised(new WaveViewer(), &WaveViewer::initViewer);
}

bool WaveViewer::initViewer() {
    if (!eng::ClippingNode::init()) {
        return false;
    }
    setAnchorPoint({0, 0});
    scheduleUpdate();
    for (int i = 0; i < CARDS; ++i) {
        cards[i] = eng::DrawNode::create();
        addChild(cards[i]);
        // Hidden until a wave is drawn on it, so the strip stays blank before initWaves.
        cards[i]->setVisible(false);
        cards[i]->setPosition(i * CARD_PITCH, 0);
        labels[i] = widgets::addLabel(cards[i], "", widgets::REGULAR_FONT, 32);
        if (labels[i] == nullptr) {
            return false;
        }
        labels[i]->setPosition(LABEL_POS);
        // Under the border, which then frames the corner plates too.
        tags[i] = panels::addWaveCardTags(cards[i], CARD_WIDTH, CARD_HEIGHT);
        // A child, so clearing the card's own drawing keeps it.
        eng::DrawNode* border = cdt::DrawBoder({3, 3}, {176, 86}, 5, i == 0 ? BORDER_CURRENT : BORDER_NEXT);
        cards[i]->addChild(border);
    }
    return true;
}

void WaveViewer::initWaves(float levelDuration) {
    index = 0;
    duration = levelDuration;
    nextWaves();
}

void WaveViewer::nextWaves() {
    for (int i = 0; i < CARDS; ++i) {
        drawCross(i, index + i);
        cards[i]->setPosition(i * CARD_PITCH, 0);
    }
    // Advanced after drawing: with index 5 the cards take waves 5 to 8 and index becomes 6, so
    // card 0 then shows wave index - 1.
    ++index;
}

void WaveViewer::drawCross(int card, int wave) {
    if (card < 0 || card >= CARDS) {
        return;
    }
    eng::DrawNode* node = cards[card];
    node->clear();
    GameConfig* config = GameConfig::getInstance();
    // Near the end the strip runs short: with 30 waves and index 28, cards 0 and 1 show waves 28
    // and 29 while cards 2 and 3 are hidden.
    if (wave < 0 || wave >= config->getWaveSize()) {
        node->setVisible(false);
        return;
    }
    const Wave record = config->getWave(wave);
    drawCard(card, record);
    panels::showWaveCardTags(tags[card], wave + 1, record.count);
}

// Leaves the corner tags alone; drawCross sets them afterwards, so a direct call keeps the card's
// earlier figures.
void WaveViewer::drawCard(int card, const Wave& record) {
    if (card < 0 || card >= CARDS) {
        return;
    }
    eng::DrawNode* node = cards[card];
    node->clear();
    node->setVisible(true);
    const eng::Color3B c = GameConfig::getInstance()->getColor(record);
    node->drawSolidRect({0, 0}, {CARD_WIDTH, CARD_HEIGHT},
                        eng::Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1));

    eng::Label* label = labels[card];
    // The count is tested before the kind: three flying creeps read BOSS, four read FLYING.
    if (record.count < 4) {
        label->setString("BOSS");
        label->setTextColor(panels::TEXT_RED);
        return;
    }
    const char* text = nullptr;
    switch (record.kind) {
    case 0:
        text = "NORMAL";
        break;
    case 1:
        text = "GROUP";
        break;
    case 2:
        text = "IMMUNE";
        break;
    case 3:
        text = "FAST";
        break;
    case 4:
    case 6:
        text = "SPAWN";
        break;
    case 5:
        text = "FLYING";
        break;
    default: // an unknown kind keeps the card's previous text
        return;
    }
    label->setString(text);
    label->setTextColor(panels::TEXT_WHITE);
}

void WaveViewer::save(eng::ByteWriter& out) const {
    out.i32(index);
    out.f32(duration);
    for (const eng::DrawNode* card : cards) {
        out.f32(card->getPositionX());
    }
}

void WaveViewer::restore(eng::ByteReader& in) {
    int savedIndex = in.intIn(1, GameConfig::getInstance()->getWaveSize(), "wave strip position");
    float savedDuration = in.f32();
    in.expect(savedDuration > 0, "level duration out of range");
    float x[CARDS];
    for (float& v : x) {
        v = in.f32();
    }
    // Everything is read into locals first, so a failed read leaves the strip as it was.
    if (!in.ok()) {
        return;
    }
    // nextWaves adds the one back: a saved 7 becomes 6, the cards show waves 6 to 9 and index ends
    // at 7.
    index = savedIndex - 1;
    duration = savedDuration;
    nextWaves();
    // Must follow nextWaves, which puts every card back at its home position.
    for (int i = 0; i < CARDS; ++i) {
        cards[i]->setPositionX(x[i]);
    }
}

void WaveViewer::update(float dt) {
    GameConfig* config = GameConfig::getInstance();
    // A duration of zero (the placeholder before the first game) would fling the cards away.
    if (config->isPause() || index >= config->getWaveSize() || !(duration > 0)) {
        return;
    }
    // With a duration of 39 seconds, a frame of 0.1 seconds moves each card 0.5 units.
    const float dx = dt * SCROLL_SPAN / duration;
    for (eng::DrawNode* card : cards) {
        card->setPositionX(card->getPositionX() - dx);
    }
}
