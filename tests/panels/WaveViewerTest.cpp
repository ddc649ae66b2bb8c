// The wave strip: which waves the four cards show as the levels advance, their texts and colours,
// the borders, the slide of 195 units per level duration and where it stops.

#include <string>

#include "PanelsFixture.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/StringUtils.h"
#include "panels/WaveViewer.h"

using namespace panelstest;

namespace {

// The tests put a WaveViewer under the fixture's root, move it by calling initWaves, nextWaves or
// drawCard, or by letting frames pass, and then read the cards back through its getters. The index
// starts at 1 and grows by one with each nextWaves, so card i stands for wave index - 1 + i,
// counted from zero. Between two calls of nextWaves the cards drift left, and the next call puts
// them home again. The expected number of waves and their records come from the shared game
// config, which the viewer has to agree with.
const eng::Color4B WHITE_TEXT(255, 255, 255, 255);
const eng::Color4B RED_TEXT(255, 0, 0, 255);

std::string cardText(const WaveViewer& viewer, int i) {
    return viewer.getCardLabel(i)->getString();
}

// The card's own solid rectangle (its border is a child node).
eng::Color4F cardColour(const WaveViewer& viewer, int i) {
    const auto& shapes = viewer.getCard(i)->getShapes();
    // A card with no rectangle, or with more than one, yields a colour of -1 in each channel. No
    // expected colour equals it, so the comparison fails without indexing an empty list.
    return shapes.size() == 1 ? shapes[0].color : eng::Color4F(-1, -1, -1, -1);
}

// Turns 0-255 channels into fractions of one, so 102 becomes 0.4; alpha is fixed at 1.
eng::Color4F opaque(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

} // namespace

class WaveViewerTest : public PanelsTest {
  protected:
    // Callers run PANELS_START first, then check the result for null, since a failed create is
    // passed through. The viewer is returned before initWaves, so its cards are still hidden.
    WaveViewer* addViewer() {
        WaveViewer* viewer = WaveViewer::create();
        if (viewer != nullptr) {
            viewer->setContentSize(screen.waveViewerSize);
            viewer->setPosition(screen.waveViewer);
            root->addChild(viewer);
        }
        return viewer;
    }
    void advance(WaveViewer* viewer, int times) {
        for (int i = 0; i < times; ++i) {
            viewer->nextWaves();
        }
    }
};

TEST_F(WaveViewerTest, NewGameShowsTheFirstFourWavesAtHome) {
    PANELS_START(WIDE);
    WaveViewer* viewer = addViewer();
    ASSERT_NE(viewer, nullptr);
    // The cards exist from creation on, so they can be asked about before any wave is loaded.
    for (int i = 0; i < WaveViewer::CARDS; ++i) {
        EXPECT_FALSE(viewer->getCard(i)->isVisible()) << "card " << i << " before the first game";
    }
    // A fractional duration shows that the viewer keeps it as given and does not round it to whole
    // seconds.
    viewer->initWaves(30.99f);
    EXPECT_EQ(viewer->getIndex(), 1);
    EXPECT_FLOAT_EQ(viewer->getDuration(), 30.99f);
    // Medium: Normal, Normal, Group, Immune.
    const char* texts[] = {"NORMAL", "NORMAL", "GROUP", "IMMUNE"};
    const eng::Color4F colours[] = {opaque(102, 102, 102), opaque(102, 102, 102), opaque(102, 153, 204),
                                    opaque(153, 102, 153)};
    for (int i = 0; i < WaveViewer::CARDS; ++i) {
        SCOPED_TRACE("card " + std::to_string(i));
        EXPECT_TRUE(viewer->getCard(i)->isVisible());
        // Cards stand 190 units apart, at 0, 190, 380 and 570, measured inside the viewer and not
        // on the screen.
        EXPECT_EQ(viewer->getCard(i)->getPosition(), eng::Vec2(190.0f * i, 0));
        EXPECT_EQ(cardText(*viewer, i), texts[i]);
        EXPECT_EQ(viewer->getCardLabel(i)->getTextColor(), WHITE_TEXT);
        EXPECT_EQ(cardColour(*viewer, i), colours[i]);
        EXPECT_EQ(viewer->getCardLabel(i)->getPosition(), eng::Vec2(86, 44.5f));
    }
}

TEST_F(WaveViewerTest, BordersAreYellowForTheCurrentWaveAndPaleGreenForTheNext) {
    PANELS_START(WIDE);
    WaveViewer* viewer = addViewer();
    ASSERT_NE(viewer, nullptr);
    viewer->initWaves(31);
    advance(viewer, 3); // redrawing a card keeps its border
    for (int i = 0; i < WaveViewer::CARDS; ++i) {
        SCOPED_TRACE("card " + std::to_string(i));
        const eng::DrawNode* border = nullptr;
        // The card's children include other nodes than the border, so the border is picked out by
        // its type.
        for (eng::Node* child : viewer->getCard(i)->getChildren()) {
            if (auto* d = dynamic_cast<const eng::DrawNode*>(child)) {
                border = d;
            }
        }
        ASSERT_NE(border, nullptr);
        ASSERT_EQ(border->getShapes().size(), 4u);
        // The colour belongs to the card's place in the strip, not to the wave: after three
        // advances card 0 shows another wave but is still the yellow one.
        const eng::Color4F expected = i == 0 ? eng::Color4F(1, 1, 0, 1) : eng::Color4F(0.81f, 1, 0.81f, 1);
        for (const auto& edge : border->getShapes()) {
            EXPECT_EQ(edge.color, expected);
        }
        // The top edge of a width-5 frame around (3, 3)-(176, 86).
        EXPECT_EQ(border->getShapes()[0].a, eng::Vec2(0.5f, 83.5f));
        // Half of the width lies on each side of the frame line: 176 + 2.5 = 178.5 and 86 + 2.5 =
        // 88.5 here, 3 - 2.5 = 0.5 and 86 - 2.5 = 83.5 for the other corner.
        EXPECT_EQ(border->getShapes()[0].b, eng::Vec2(178.5f, 88.5f));
    }
}

TEST_F(WaveViewerTest, CardsPastTheLastWaveHideAndTheStripStopsAtTheLastLevel) {
    PANELS_START(WIDE);
    WaveViewer* viewer = addViewer();
    ASSERT_NE(viewer, nullptr);
    // The advances below are counted for exactly 50 waves; with another total the cards would show
    // other waves and the strip would end elsewhere.
    ASSERT_EQ(config->getWaveSize(), 50);
    viewer->initWaves(31);

    // From index 1 this reaches 48, so the cards stand for waves 47, 48, 49 and 50. The last wave
    // is 49, which leaves card 3 with nothing to show.
    advance(viewer, 47);
    EXPECT_EQ(viewer->getIndex(), 48);
    EXPECT_EQ(cardText(*viewer, 0), "BOSS"); // wave 47 is the level-48 Spawn boss
    EXPECT_EQ(viewer->getCardLabel(0)->getTextColor(), RED_TEXT);
    EXPECT_EQ(cardText(*viewer, 1), "FLYING");
    EXPECT_EQ(cardText(*viewer, 2), "NORMAL");
    EXPECT_TRUE(viewer->getCard(2)->isVisible());
    EXPECT_FALSE(viewer->getCard(3)->isVisible());
    frame(1.0f);
    EXPECT_LT(viewer->getCard(0)->getPositionX(), 0) << "levels are left: the strip still slides";

    // At index 50 only wave 49 is left, on card 0.
    advance(viewer, 2);
    EXPECT_EQ(viewer->getIndex(), 50);
    EXPECT_TRUE(viewer->getCard(0)->isVisible());
    EXPECT_EQ(cardText(*viewer, 0), "NORMAL"); // the closing horde of 30
    EXPECT_EQ(viewer->getCard(0)->getShapes().size(), 1u);
    for (int i = 1; i < WaveViewer::CARDS; ++i) {
        EXPECT_FALSE(viewer->getCard(i)->isVisible()) << "card " << i;
        // A hidden card must also have lost its rectangle, so that nothing drawn for an earlier
        // wave stays behind.
        EXPECT_TRUE(viewer->getCard(i)->getShapes().empty()) << "card " << i;
    }
    // At 195 / 31 units a second a strip still sliding would be about 31 units to the left by now.
    frame(5.0f);
    EXPECT_EQ(viewer->getCard(0)->getPosition(), eng::Vec2(0, 0));
}

TEST_F(WaveViewerTest, CardTextsFollowTheRecordWithBossFirst) {
    PANELS_START(WIDE);
    WaveViewer* viewer = addViewer();
    ASSERT_NE(viewer, nullptr);
    struct Case {
        int kind, count;
        const char* text;
        eng::Color4B colour;
    };
    // The flying rows sit on either side of the boss limit: three creeps read BOSS, four read
    // FLYING.
    const Case cases[] = {
        {WAVE_FLYING, 3, "BOSS", RED_TEXT},    {WAVE_FLYING, 4, "FLYING", WHITE_TEXT},
        {WAVE_NORMAL, 1, "BOSS", RED_TEXT},    {WAVE_NORMAL, 10, "NORMAL", WHITE_TEXT},
        {WAVE_GROUP, 10, "GROUP", WHITE_TEXT}, {WAVE_IMMUNE, 10, "IMMUNE", WHITE_TEXT},
        {WAVE_FAST, 10, "FAST", WHITE_TEXT},   {WAVE_SPAWN, 4, "SPAWN", WHITE_TEXT},
        {6, 4, "SPAWN", WHITE_TEXT},
    };
    // All cases go onto the same card, so each must replace what the one before left there; the
    // white FLYING, for instance, follows a red BOSS.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from kind " + std::to_string(c.kind));
        Wave w;
        w.kind = c.kind;
        w.count = c.count;
        // The record is handed over directly, so no initWaves is needed, and drawing alone must
        // make the hidden card visible.
        viewer->drawCard(1, w);
        EXPECT_TRUE(viewer->getCard(1)->isVisible());
        EXPECT_EQ(cardText(*viewer, 1), c.text);
        EXPECT_EQ(viewer->getCardLabel(1)->getTextColor(), c.colour);
    }
    // A three-creep flying wave keeps the flying colour under its BOSS text.
    Wave flyers;
    flyers.kind = WAVE_FLYING;
    flyers.count = 3;
    viewer->drawCard(2, flyers);
    EXPECT_EQ(cardColour(*viewer, 2), opaque(152, 152, 85));
    // An unknown kind keeps the previous text.
    Wave odd;
    odd.kind = 9;
    odd.count = 10;
    viewer->drawCard(2, odd);
    // BOSS is left from the flyers drawn on this card just before, so the order of the two draws
    // matters.
    EXPECT_EQ(cardText(*viewer, 2), "BOSS");
    // The colour does not stay as the text does: it changes to the grey of a normal wave.
    EXPECT_EQ(cardColour(*viewer, 2), opaque(102, 102, 102));
}

TEST_F(WaveViewerTest, SlidesOneHundredNinetyFiveUnitsOverALevelOnlyWhileRunning) {
    PANELS_START(WIDE);
    WaveViewer* viewer = addViewer();
    ASSERT_NE(viewer, nullptr);
    viewer->initWaves(36);
    frame(1.0f / 60);
    // 195 units over 36 seconds of 60 frames each.
    const float step = 195.0f / 36 / 60; // about 0.09 per frame
    for (int i = 0; i < WaveViewer::CARDS; ++i) {
        EXPECT_NEAR(viewer->getCard(i)->getPositionX(), 190.0f * i - step, 1e-4f) << "card " << i;
    }

    // One second of play would move the cards about 5.4 units; while paused they must stay where
    // the first frame left them.
    config->setPause(true);
    frame(1.0f);
    EXPECT_NEAR(viewer->getCard(0)->getPositionX(), -step, 1e-4f);
    config->setPause(false);

    // Starts at 1 because the frame above was already the first of the 36 * 60 = 2160 steps.
    for (int i = 1; i < 36 * 60; ++i) {
        viewer->update(1.0f / 60);
    }
    // The tolerance is wider than for a single frame, since rounding errors add up over 2160 small
    // steps.
    EXPECT_NEAR(viewer->getCard(0)->getPositionX(), -195, 0.05f);
    EXPECT_NEAR(viewer->getCard(3)->getPositionX(), 3 * 190 - 195, 0.05f);

    // The slide ends 5 units beyond the 190 between cards, so the cards must be set to their home
    // places exactly, not moved on from where they are.
    viewer->nextWaves();
    for (int i = 0; i < WaveViewer::CARDS; ++i) {
        EXPECT_EQ(viewer->getCard(i)->getPosition(), eng::Vec2(190.0f * i, 0)) << "card " << i;
    }
}

TEST_F(WaveViewerTest, PlaceholderDurationOfZeroKeepsTheCardsHome) {
    PANELS_START(WIDE);
    // Runs before the viewer's own initWaves, so that the viewer finds these waves when it fills
    // its cards.
    config->initWaves(0);
    WaveViewer* viewer = addViewer();
    ASSERT_NE(viewer, nullptr);
    // Dividing the slide of 195 by this duration would give no finite speed, so the cards have to
    // stay still.
    viewer->initWaves(0);
    frame(1.0f);
    for (int i = 0; i < WaveViewer::CARDS; ++i) {
        EXPECT_EQ(viewer->getCard(i)->getPosition(), eng::Vec2(190.0f * i, 0)) << "card " << i;
        EXPECT_EQ(cardText(*viewer, i), "NORMAL");
    }
}

// Each card names its level and its creep count in two corners, apart from its centred text: on
// the first cards, a stretch further on, and at the last level (cards past it hidden).
void expectCardTags(WaveViewer* viewer) {
    // The null check is made here for both callers, which pass the result of addViewer straight
    // in.
    ASSERT_NE(viewer, nullptr);
    GameConfig* config = GameConfig::getInstance();
    // With 50 waves the last value is 48 advances, giving index 49: cards 0 and 1 show waves 48
    // and 49, and the other two are hidden.
    for (int advances : {0, 7, config->getWaveSize() - 2}) {
        SCOPED_TRACE(advances);
        // Takes the index back to 1, so each round counts its advances from the start and not from
        // where the last one ended.
        viewer->initWaves(31);
        for (int a = 0; a < advances; ++a) {
            viewer->nextWaves();
        }
        for (int i = 0; i < WaveViewer::CARDS; ++i) {
            SCOPED_TRACE("card " + std::to_string(i));
            // After 7 advances the index is 8, so card 0 stands for wave 7 and is tagged "Lv 8".
            const int wave = viewer->getIndex() - 1 + i;
            if (wave >= config->getWaveSize()) {
                EXPECT_FALSE(viewer->getCard(i)->isVisible());
                // A hidden card's tags are not looked at, and config has no wave to compare them
                // with.
                continue;
            }
            const panels::WaveCardTags& tags = viewer->getCardTags(i);
            ASSERT_NE(tags.level, nullptr);
            ASSERT_NE(tags.count, nullptr);
            EXPECT_EQ(tags.level->getString(), eng::format("Lv %d", wave + 1));
            EXPECT_EQ(tags.count->getString(), eng::format("x%d", config->getWave(wave).count));
            const eng::Rect card(0, 0, 179, 89);
            const eng::Rect text = viewer->getCardLabel(i)->getBoundingBox();
            for (const eng::Label* tag : {tags.level, tags.count}) {
                const eng::Rect box = tag->getBoundingBox();
                // Two opposite corners inside the card are enough to place the whole upright box
                // inside it.
                EXPECT_TRUE(card.containsPoint(box.origin) &&
                            card.containsPoint(box.origin + eng::Vec2(box.size.width, box.size.height)));
                // Label boxes carry a few units of air above and below the letters.
                const bool apart = box.getMaxY() <= text.getMinY() + 8 || box.getMinY() >= text.getMaxY() - 8;
                EXPECT_TRUE(apart) << "tag " << box.getMinY() << "-" << box.getMaxY() << ", text "
                                   << text.getMinY() << "-" << text.getMaxY();
            }
        }
    }
}

TEST_F(WaveViewerTest, EachCardNamesItsLevelAndCreepCountInCornersClearOfItsText) {
    PANELS_START(WIDE);
    expectCardTags(addViewer());
}

TEST_F(WaveViewerTest, NarrowCardsNameTheirLevelAndCountAsWell) {
    // The helper's card size is fixed at 179 by 89, so the narrow layout is held to the same card
    // as the wide one.
    PANELS_START(NARROW);
    expectCardTags(addViewer());
}
