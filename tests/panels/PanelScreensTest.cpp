// The panels on both screen types, read back from real pixels of a headless frame: sizes, bands
// and their colours, where the texts sit, and the wave strip's clipping. Saves the frames when
// VELTRANE_PANEL_SCREENSHOTS names a folder.

#include <cmath>
#include <ostream>
#include <utility>
#include <string>

#include "PanelsFixture.h"
#include "ecs/RenderComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "panels/EnemyInfo.h"
#include "panels/TowerInfo.h"
#include "panels/WaveViewer.h"

using namespace panelstest;

namespace {

struct Expected {
    const Screen* screen;
    const char* name;
    eng::Size panel;
    float topBandY;
    eng::Vec2 title;
    float footerTextPalette, footerTextUpgrade, footerTextCentre;
    float footerIconPalette, footerIconUpgrade;
    // Where the footer icons stand once the caption has been cleared (the narrow layout's upgrade
    // icon would overlap its caption), and whether gains that would overlap are moved.
    float paletteIconAt, upgradeIconAt;
    eng::Vec2 damageGain, rangeGain;
    bool gainsFit;
    eng::Vec2 enemySpeedIcon;
    eng::Vec2 enemyHealthValue, enemyGoldValue, enemySpeedValue;
};

const Expected SCREENS[] = {
    {&WIDE,
     "wide",
     {568, 570},
     482,
     {284, 526},
     250,
     320,
     284,
     350,
     190,
     350,
     190,
     {190, 436.5f},
     {190, 306},
     false,
     {334, 416.5f},
     {100, 416.5f},
     {100, 286},
     {374, 416.5f}},
    {&NARROW,
     "narrow",
     {374, 394},
     348,
     {187, 371},
     147,
     220,
     187,
     240,
     100,
     240,
     89.5f,
     {135, 315},
     {135, 226},
     true,
     {227, 305},
     {80, 305},
     {80, 216},
     {257, 305}},
};

void PrintTo(const Expected& e, std::ostream* os) {
    *os << e.name << " screen";
}

// What a colour of alpha a gives over the background colour.
eng::Color4B over(const eng::Color4B& background, float r, float g, float b, float a) {
    auto mix = [a](int under, float top) {
        return static_cast<uint8_t>(under * (1 - a) + top * 255 * a + 0.5f);
    };
    return {mix(background.r, r), mix(background.g, g), mix(background.b, b), 255};
}

// Left and right edges of a node's box in its parent's units.
struct Span {
    float left, right;
};
Span spanOf(const eng::Node& node) {
    const float width = node.getContentSize().width * node.getScaleX();
    const float left = node.getPositionX() - width * node.getAnchorPoint().x;
    return {left, left + width};
}

// The footer icon stands at y 45 and x, and neither touches its caption nor leaves the panel.
void expectIconAt(const TowerInfo& panel, float x) {
    const eng::Node& icon = *panel.getFooterIcon();
    EXPECT_EQ(icon.getPosition(), eng::Vec2(x, 45));
    const Span caption = spanOf(*panel.getFooterLabel());
    const Span box = spanOf(icon);
    EXPECT_TRUE(box.right <= caption.left || box.left >= caption.right)
        << "icon " << box.left << "-" << box.right << ", caption " << caption.left << "-" << caption.right;
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, panel.getContentSize().width);
}

} // namespace

class PanelScreens : public PanelsTest, public ::testing::WithParamInterface<Expected> {};

TEST_P(PanelScreens, TowerPanelBandsAndFooterFollowTheState) {
    const Expected& e = GetParam();
    PANELS_START(*e.screen);
    Entity* tower = placeTower(0);
    TowerInfo* palette = showInfo(TowerInfo::create(0, 0, nullptr));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->getContentSize(), e.panel);
    EXPECT_EQ(palette->getTitleLabel()->getPosition(), e.title);
    EXPECT_EQ(palette->getFooterLabel()->getPosition(), eng::Vec2(e.footerTextPalette, 45));
    expectIconAt(*palette, e.paletteIconAt);
    EXPECT_EQ(palette->getProgressBar()->getShapes().size(), 1u);
    frame();
    readPixels();
    screenshot(std::string("tower_palette_") + e.name);
    const eng::Color4B desk = pixelAt(palette, {-20, 200});
    EXPECT_TRUE(near(pixelAt(palette, {4, 4}), {255, 153, 51, 255})) << describe(pixelAt(palette, {4, 4}));
    EXPECT_TRUE(near(pixelAt(palette, {4, e.panel.height - 4}), {0, 0, 0, 255}));
    const eng::Color4B middle = over(desk, 1, 1, 1, 0.3f);
    EXPECT_TRUE(near(pixelAt(palette, {e.panel.width - 4, e.topBandY - 4}), middle))
        << describe(pixelAt(palette, {e.panel.width - 4, e.topBandY - 4})) << " expected "
        << describe(middle);
    palette->removeFromParent();

    // Placed and upgrading halfway: black footer with the green bar over its left half.
    TowerInfo* placed = showInfo(TowerInfo::create(tower, 100, nullptr));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getFooterLabel()->getPosition(), eng::Vec2(e.footerTextUpgrade, 45));
    expectIconAt(*placed, e.upgradeIconAt);
    frame();
    readPixels();
    screenshot(std::string("tower_placed_") + e.name);
    EXPECT_TRUE(near(pixelAt(placed, {4, 4}), {0, 153, 0, 255})) << describe(pixelAt(placed, {4, 4}));

    placed->upgrade();
    tower->getComponent<UpgradeComponent>()->setTime(0.75f);
    frame();
    readPixels();
    screenshot(std::string("tower_upgrading_") + e.name);
    EXPECT_EQ(placed->getFooterLabel()->getPosition(), eng::Vec2(e.footerTextCentre, 45));
    const float w = e.panel.width;
    EXPECT_TRUE(near(pixelAt(placed, {w * 0.5f - 6, 4}), {0, 153, 0, 255}))
        << describe(pixelAt(placed, {w * 0.5f - 6, 4}));
    EXPECT_TRUE(near(pixelAt(placed, {w * 0.5f + 6, 4}), {0, 0, 0, 255}))
        << describe(pixelAt(placed, {w * 0.5f + 6, 4}));
    placed->removeFromParent();

    // Unaffordable: grey footer.
    tower->getComponent<UpgradeComponent>()->setIsUpgrade(false);
    TowerInfo* grey = showInfo(TowerInfo::create(tower, 0, nullptr));
    ASSERT_NE(grey, nullptr);
    frame();
    readPixels();
    screenshot(std::string("tower_unaffordable_") + e.name);
    EXPECT_TRUE(near(pixelAt(grey, {4, 4}), {153, 153, 153, 255})) << describe(pixelAt(grey, {4, 4}));
}

TEST_P(PanelScreens, EnemyPanelInTheWaveColour) {
    const Expected& e = GetParam();
    PANELS_START(*e.screen);
    Wave fast = config->getWave(4); // Medium level 5
    ASSERT_EQ(fast.kind, WAVE_FAST);
    Entity* creep = addCreep(fast);
    EnemyInfo* panel = showInfo(EnemyInfo::create(manager.get(), creep->getID(), nullptr));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), e.panel);
    EXPECT_EQ(panel->getNameLabel()->getPosition(), e.title);
    EXPECT_EQ(panel->getSpeedIcon()->getPosition(), e.enemySpeedIcon);
    EXPECT_EQ(panel->getHealthLabel()->getPosition(), e.enemyHealthValue);
    EXPECT_EQ(panel->getGoldLabel()->getPosition(), e.enemyGoldValue);
    EXPECT_EQ(panel->getSpeedLabel()->getPosition(), e.enemySpeedValue);
    frame();
    readPixels();
    screenshot(std::string("enemy_") + e.name);
    // Read from where the game placed the panel, not through the panel's own transform: the panel
    // fills the side area up and to the right of that point, whatever its anchor would make of it.
    auto placed = [&](eng::Vec2 offset) {
        return pixelAt(panel->getParent(), panel->getPosition() + offset);
    };
    const eng::Color4B desk = placed({-20, 200});
    EXPECT_TRUE(near(placed({4, e.panel.height - 4}), {204, 153, 153, 255}))
        << describe(placed({4, e.panel.height - 4}));
    const eng::Color4B body = over(desk, 204 / 255.0f, 153 / 255.0f, 153 / 255.0f, 0.5f);
    EXPECT_TRUE(near(placed({e.panel.width - 4, 4}), body))
        << describe(placed({e.panel.width - 4, 4})) << " expected " << describe(body);
}

TEST_P(PanelScreens, WaveStripIsClippedToItsRectangle) {
    const Expected& e = GetParam();
    PANELS_START(*e.screen);
    WaveViewer* viewer = WaveViewer::create();
    ASSERT_NE(viewer, nullptr);
    viewer->setContentSize(e.screen->waveViewerSize);
    viewer->setPosition(e.screen->waveViewer);
    root->addChild(viewer);
    viewer->initWaves(36);
    config->setPause(true);
    frame();
    readPixels();
    screenshot(std::string("waves_") + e.name);
    const eng::Color4B normal(102, 102, 102, 255);
    EXPECT_TRUE(near(pixelAt(viewer, {200, 20}), normal)) << describe(pixelAt(viewer, {200, 20}));
    // The first card whose home lies past the strip's right edge (card 3 at 570 on the wide strip of
    // 568, card 2 at 380 on the narrow one of 370) is shown, yet none of it, not even the border it
    // starts with, reaches the screen: there is the background, as below the strip.
    const int beyond = static_cast<int>(std::ceil(e.screen->waveViewerSize.width / WaveViewer::CARD_PITCH));
    ASSERT_LT(beyond, WaveViewer::CARDS);
    EXPECT_TRUE(viewer->getCard(beyond)->isVisible());
    const float pastEdge = beyond * WaveViewer::CARD_PITCH + 2;
    const eng::Color4B past = pixelAt(viewer, {pastEdge, 20});
    const eng::Color4B background = pixelAt(viewer, {pastEdge, -20});
    EXPECT_TRUE(near(past, background))
        << "card " << beyond << " drawn past the strip's right edge: " << describe(past) << " over "
        << describe(background);

    // Half a level on, card 0 hangs 97.5 units over the strip's left edge: only its right part shows.
    config->setPause(false);
    frame(18);
    config->setPause(true);
    frame(0);
    readPixels();
    screenshot(std::string("waves_scrolled_") + e.name);
    EXPECT_TRUE(near(pixelAt(viewer, {20, 20}), normal)) << describe(pixelAt(viewer, {20, 20}));
    const eng::Color4B left = pixelAt(viewer, {-20, 20});
    EXPECT_FALSE(near(left, normal)) << "card 0 drawn outside the strip: " << describe(left);
}

INSTANTIATE_TEST_SUITE_P(BothScreenTypes, PanelScreens, ::testing::ValuesIn(SCREENS),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                             return std::string(info.param.name);
                         });

// A gain stands at its place, or (where the layout fits overlaps) right of a value that would
// overlap it there, with a gap, and drawn smaller only where it would then overlap the next column.
void expectGainPlaced(const Expected& e, const TowerInfo& panel, const eng::Label& value,
                      const eng::Label& gain, const eng::Vec2& place) {
    SCOPED_TRACE(testing::Message() << value.getString() << " " << gain.getString());
    const Span valueBox = spanOf(value);
    const Span gainBox = spanOf(gain);
    EXPECT_EQ(gain.getPositionY(), place.y);
    if (!e.gainsFit || valueBox.right <= place.x) {
        EXPECT_EQ(gain.getPositionX(), place.x);
    } else {
        EXPECT_GE(gainBox.left - valueBox.right, 5);
    }
    const float column = spanOf(*panel.getSpeedIcon()).left;
    const float fullRight = gain.getPositionX() + gain.getContentSize().width;
    if (!e.gainsFit || fullRight <= column) {
        EXPECT_EQ(gain.getScaleX(), 1.0f) << "nothing to keep clear of";
    } else {
        EXPECT_LT(gain.getScaleX(), 1.0f);
        EXPECT_LE(gainBox.right, column) << "the gain stays clear of the right-hand column";
    }
}

TEST_P(PanelScreens, FooterIconsAndGainsStandAtTheirPlacesUnlessTheyWouldOverlap) {
    const Expected& e = GetParam();
    PANELS_START(*e.screen);
    // Level by level the values grow to three digits and the gains to two or three; every footer
    // state with an icon: the palette's "more", an affordable and an unaffordable "upgrade".
    for (int type = 0; type < 6; ++type) {
        SCOPED_TRACE(type);
        TowerInfo* palette = showInfo(TowerInfo::create(type, 0, nullptr));
        ASSERT_NE(palette, nullptr);
        expectIconAt(*palette, e.paletteIconAt);
        palette->removeFromParent();
        Entity* tower = placeTower(type, 2 + 2 * type, 6);
        ASSERT_NE(tower, nullptr);
        auto* level = tower->getComponent<TowerComponent>();
        for (int l = 0; l < GameConfig::getLevelMax(); ++l) {
            while (level->getLevel() < l) {
                level->upgrade();
            }
            for (int gold : {100000, 0}) {
                SCOPED_TRACE(testing::Message() << "level " << l << ", gold " << gold);
                TowerInfo* placed = showInfo(TowerInfo::create(tower, gold, nullptr));
                ASSERT_NE(placed, nullptr);
                ASSERT_TRUE(placed->getDamageGainLabel()->isVisible());
                expectIconAt(*placed, e.upgradeIconAt);
                expectGainPlaced(e, *placed, *placed->getDamageLabel(), *placed->getDamageGainLabel(),
                                 e.damageGain);
                expectGainPlaced(e, *placed, *placed->getRangeLabel(), *placed->getRangeGainLabel(),
                                 e.rangeGain);
                placed->removeFromParent();
            }
        }
    }
}

TEST_P(PanelScreens, APelletTowersGainsMoveOnlyWhereItsValueReachesThem) {
    const Expected& e = GetParam();
    PANELS_START(*e.screen);
    Entity* tower = placeTower(0);
    TowerInfo* placed = showInfo(TowerInfo::create(tower, 100, nullptr));
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(placed->getDamageLabel()->getString(), "10");
    ASSERT_EQ(placed->getRangeLabel()->getString(), "180");
    // "10" ends short of its gain at either size; "180" reaches the narrow gain's place by a unit
    // (and the wide one's too, where the layout's places stand as they are).
    EXPECT_EQ(placed->getDamageGainLabel()->getPosition(), e.damageGain);
    EXPECT_EQ(placed->getDamageGainLabel()->getScaleX(), 1.0f);
    EXPECT_EQ(placed->getRangeGainLabel()->getPosition(),
              e.gainsFit ? eng::Vec2(142.5f, e.rangeGain.y) : e.rangeGain);
    EXPECT_EQ(placed->getRangeGainLabel()->getScaleX(), 1.0f);
}

TEST_P(PanelScreens, LevelPipsFillTheSocketsOfTheTowerPlate) {
    const Expected& e = GetParam();
    PANELS_START(*e.screen);
    Entity* tower = placeTower(0, 8, 8);
    ASSERT_NE(tower, nullptr);
    auto* level = tower->getComponent<TowerComponent>();
    level->upgrade();
    level->upgrade();
    tower->getComponent<UpgradeComponent>()->drawLevel(level->getLevel());
    frame();
    readPixels();
    screenshot(std::string("tower_pips_") + e.name);
    const eng::Node* plate = tower->getComponent<RenderComponent>()->getSprite();
    auto brightness = [](const eng::Color4B& c) { return (c.r + c.g + c.b) / 3; };
    // The plate's strip is light; each of the five sockets, where the game draws a level's pip, is
    // a shade darker than it; a pip is dark. So two pips and three empty sockets read at a glance.
    const int strip = brightness(pixelAt(plate, {13.5f, 10}));
    EXPECT_GT(strip, 200) << describe(pixelAt(plate, {13.5f, 10}));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const eng::Color4B socket = pixelAt(plate, {23.0f + 11.0f * static_cast<float>(i), 10});
        if (i < 2) {
            EXPECT_LT(brightness(socket), 60) << describe(socket);
        } else {
            EXPECT_LT(brightness(socket), strip - 15) << describe(socket);
            EXPECT_GT(brightness(socket), 150) << describe(socket);
        }
    }
}

TEST_P(PanelScreens, ValuesAndGainsStartAtTheirPlaceCentredOnItsHeight) {
    const Expected& e = GetParam();
    PANELS_START(*e.screen);
    Entity* tower = placeTower(0);
    TowerInfo* placed = showInfo(TowerInfo::create(tower, 100, nullptr));
    ASSERT_NE(placed, nullptr);
    Entity* creep = addCreep(config->getWave(0));
    EnemyInfo* enemy = showInfo(EnemyInfo::create(manager.get(), creep->getID(), nullptr));
    ASSERT_NE(enemy, nullptr);
    const std::pair<const char*, const eng::Label*> labels[] = {
        {"damage", placed->getDamageLabel()},
        {"range", placed->getRangeLabel()},
        {"damage gain", placed->getDamageGainLabel()},
        {"range gain", placed->getRangeGainLabel()},
        {"health", enemy->getHealthLabel()},
        {"gold", enemy->getGoldLabel()},
        {"speed", enemy->getSpeedLabel()},
    };
    for (const auto& [name, label] : labels) {
        SCOPED_TRACE(name);
        ASSERT_NE(label, nullptr);
        // Where the text box's lower-left corner really lands in the panel, against the point the
        // panel placed the label at.
        const eng::AffineTransform toPanel = label->getNodeToParentTransform();
        const eng::Vec2 place = label->getPosition();
        EXPECT_NEAR(toPanel.tx, place.x, 0.01f);
        EXPECT_NEAR(toPanel.ty, place.y - label->getContentSize().height * label->getScaleY() / 2, 0.01f);
    }
}
