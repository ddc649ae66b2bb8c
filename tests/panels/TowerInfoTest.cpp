// The tower panel: the palette form's level-0 stats and "more" button, the placed form's next
// level (price, build time, gains) and its five states, buying an upgrade while running and while
// paused, gold turning a grey button green, and the footer band's touch.

#include <string>
#include <utility>
#include <vector>

#include "PanelsFixture.h"
#include "ecs/RenderComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "panels/TowerInfo.h"
#include "systems/UpgradeSystem.h"

using namespace panelstest;

namespace {

// The tests compare these with exact equality, not with the fixture's near(), because they are
// read from label and shape properties rather than from drawn pixels.
const eng::Color4B GREEN_TEXT(0, 255, 0, 255);
const eng::Color4B WHITE_TEXT(255, 255, 255, 255);
const eng::Color4B GREY_TEXT(102, 102, 102, 255);
const eng::Color4F FOOTER_ORANGE(1, 0.6f, 0.2f, 1);
const eng::Color4F FOOTER_GREEN(0, 0.6f, 0, 1);
const eng::Color4F FOOTER_GREY(0.6f, 0.6f, 0.6f, 1);
const eng::Color4F BLACK(0, 0, 0, 1);
// The footer colour of a tower at its last level: white at 0.3 opacity, so it differs from all the
// colours of the other states.
const eng::Color4F FAINT(1, 1, 1, 0.3f);

// The footer band is the background's third rectangle (top, middle, footer).
eng::Color4F footerColour(const TowerInfo& panel) {
    // The index holds only while the background has exactly three shapes. With another count the
    // result is a colour of -1 components, which equals none of the constants above, so the test
    // fails on a comparison instead of reading past the end.
    const auto& shapes = panel.getBackground()->getShapes();
    return shapes.size() == 3 ? shapes[2].color : eng::Color4F(-1, -1, -1, -1);
}

std::string text(const eng::Label* label) {
    return label != nullptr ? label->getString() : "<none>";
}

// One report from a placed panel to the game layer. Starting a timed upgrade gives id -1 with the
// price, its completion gives the tower's id with 0 gold, and a purchase while paused gives both
// in one report, the tower's id with the price.
struct Call {
    int id;
    int gold;
    bool operator==(const Call& o) const { return id == o.id && gold == o.gold; }
};

} // namespace

// Stands in for the game layer behind placed panels: it records what their callback reports, in
// order, so a test can check both the reports and the moment they arrive. All panels made by
// placedPanel in one test share these records.
class TowerInfoTest : public PanelsTest {
  protected:
    // The callback keeps the raw tower pointer and reads its component on each report, so the
    // entity must still exist whenever the panel reports. A null tower is acceptable only in a
    // test where no report is expected.
    TowerInfo* placedPanel(Entity* tower, int gold) {
        return showInfo(TowerInfo::create(tower, gold, [this, tower](int id, int spent) {
            calls.push_back({id, spent});
            // Whether the level had already changed when the game layer heard of it.
            auto* tc = tower->getComponent<TowerComponent>();
            // An entity without a TowerComponent records -1, which cannot be mistaken for level 0.
            levelsSeen.push_back(tc != nullptr ? tc->getLevel() : -1);
        }));
    }
    // Raises a placed tower to level n the way a paused purchase does.
    static void raise(Entity* tower, int n) {
        // The loop adds n levels to the present one, so the result is level n because callers pass
        // a freshly placed tower, which starts at level 0. No panel is told of the change; callers
        // therefore raise the tower first and create the panel afterwards.
        auto* tc = tower->getComponent<TowerComponent>();
        auto* uc = tower->getComponent<UpgradeComponent>();
        for (int i = 0; i < n; ++i) {
            tc->upgrade();
        }
        // The level marks are drawn once for the final level, after the loop, not once per step.
        uc->drawLevel(tc->getLevel());
    }

    std::vector<Call> calls;
    std::vector<int> levelsSeen;
};

// Each type gets a panel with 0 gold and no callback, which shows that the palette form needs
// neither a purse nor a listener to fill its texts.
TEST_F(TowerInfoTest, PaletteFormShowsTheLevelZeroStatsOfEachType) {
    PANELS_START(WIDE);
    struct Case {
        int type;
        const char *title, *damage, *range, *cost, *target, *speed, *speedIcon;
    };
    const Case cases[] = {
        {0, "Pellet Tower", "10", "180", "5", "Any", "Slow", "icon_speed_slow.png"},
        {1, "Squirt Tower", "5", "210", "15", "Any", "Fast", "icon_speed_fast.png"},
        {2, "Dart Tower", "10", "270", "20", "Ground", "Slow", "icon_speed_slow.png"},
        {3, "Swarm Tower", "20", "180", "50", "Fly", "Normal", "icon_speed_normal.png"},
        {4, "Frost Tower", "10", "150", "50", "Any", "Slow", "icon_speed_slow.png"},
        {5, "Bash Tower", "15", "120", "30", "Ground", "Slow", "icon_speed_slow.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TowerInfo* panel = showInfo(TowerInfo::create(c.type, 0, nullptr));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getName(), "TowerInfo");
        EXPECT_EQ(panel->getState(), TowerInfo::STATE_PALETTE);
        EXPECT_EQ(panel->getTitleText(), c.title);
        EXPECT_EQ(text(panel->getDamageLabel()), c.damage);
        EXPECT_EQ(text(panel->getRangeLabel()), c.range);
        EXPECT_EQ(text(panel->getCostLabel()), c.cost);
        EXPECT_EQ(text(panel->getTargetLabel()), c.target);
        EXPECT_EQ(text(panel->getSpeedLabel()), c.speed);
        EXPECT_EQ(panel->getSpeedIcon()->getSpriteFrameName(), c.speedIcon);
        EXPECT_EQ(text(panel->getBuildTimeLabel()), "0s");
        // The panel holds 0 gold, yet a cost such as 50 stays white: in the palette form the price
        // is a plain stat, not an offer coloured by what the player can pay.
        EXPECT_EQ(panel->getCostLabel()->getTextColor(), WHITE_TEXT);
        EXPECT_FALSE(panel->getDamageGainLabel()->isVisible());
        EXPECT_FALSE(panel->getRangeGainLabel()->isVisible());
        EXPECT_EQ(text(panel->getFooterLabel()), "more");
        EXPECT_EQ(footerColour(*panel), FOOTER_ORANGE);
        EXPECT_TRUE(panel->getFooterIcon()->isVisible());
        EXPECT_EQ(panel->getFooterIcon()->getSpriteFrameName(), "icon_more_info.png");
        // Takes the panel off the screen before the next type is shown, so the panels do not pile
        // up at the same place under the root.
        panel->removeFromParent();
    }
    // The valid types run from 0 to 5. One past either end gives no panel at all, so a caller has
    // to check the result before using it.
    EXPECT_EQ(TowerInfo::create(6, 0, nullptr), nullptr);
    EXPECT_EQ(TowerInfo::create(-1, 0, nullptr), nullptr);
}

// In the palette form the callback's single argument is the tower type. Type 4 is used rather than
// 0 so that a forgotten or default value would show up.
TEST_F(TowerInfoTest, PaletteFooterTapClicksAndOpensTheGuideForItsType) {
    PANELS_START(WIDE);
    std::vector<int> opened;
    TowerInfo* panel = showInfo(TowerInfo::create(4, 0, [&opened](int type) { opened.push_back(type); }));
    ASSERT_NE(panel, nullptr);
    frame();
    tap(panel, {300, 45});
    EXPECT_EQ(opened, std::vector<int>{4});
    // Reading played() also empties the record, so each later check sees just the effects since
    // the previous one.
    EXPECT_EQ(played(), std::vector<std::string>{"sound/sound_20.mp3"});

    // With sound off the guide still opens, silently.
    config->setSound(false);
    // A corner of the band works like its middle: the whole strip is the button, not just the text
    // or the icon.
    tap(panel, {10, 10});
    EXPECT_EQ(opened, (std::vector<int>{4, 4}));
    EXPECT_TRUE(played().empty());
}

// Two counters tell the outcomes apart: reachedBelow rises when the panel leaves a touch to the
// layer behind it, opened rises when the footer is pressed. A touch claimed by the panel but
// released elsewhere must raise neither.
TEST_F(TowerInfoTest, OnlyATouchBeginningAndEndingInTheFooterBandPressesTheButton) {
    PANELS_START(WIDE);
    // A layer under the panel that takes every touch the panel leaves.
    eng::Node* below = eng::Node::create();
    // The order of -1 places this node behind the panel, which is added later with the default
    // order. Listeners with scene graph priority are asked front to back, so this one hears of a
    // touch after the panel has declined it.
    root->addChild(below, -1);
    int reachedBelow = 0;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&reachedBelow](eng::Touch*) {
        ++reachedBelow;
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                              below);

    int opened = 0;
    TowerInfo* panel = showInfo(TowerInfo::create(0, 0, [&opened](int) { ++opened; }));
    ASSERT_NE(panel, nullptr);
    frame();

    // With the accepted tap at y 89 further down, this fixes the upper edge of the band between 89
    // and 91 in the panel's own units.
    tap(panel, {284, 91}); // just above the band
    EXPECT_EQ(reachedBelow, 1);
    EXPECT_EQ(opened, 0);

    touchDown(panel, {284, 45}); // claimed, but released above the band
    touchUp(panel, {284, 200});
    // The count stays at 1 because the panel swallowed the beginning of the touch; releasing it at
    // y 200 does not hand it on to the layer below.
    EXPECT_EQ(reachedBelow, 1);
    EXPECT_EQ(opened, 0);

    // The height is inside the band but x is past the right edge, so the panel must not claim the
    // touch. The accepted tap at x 567 marks the other side of that edge.
    touchDown(panel, {569, 45}); // right of the panel
    touchUp(panel, {569, 45});
    EXPECT_EQ(reachedBelow, 2);
    EXPECT_EQ(opened, 0);

    tap(panel, {567, 89});
    EXPECT_EQ(reachedBelow, 2);
    EXPECT_EQ(opened, 1);
}

// A placed tower's panel shows the current damage and range in the main labels and what the next
// level adds beside them. The title counts from 1, so a tower at level 0 reads "Lv.1" and a Dart
// Tower raised three times reads "Lv.4".
TEST_F(TowerInfoTest, PlacedTowerShowsItsNextLevelInGreen) {
    PANELS_START(WIDE);
    Entity* tower = placeTower(0);
    ASSERT_NE(tower, nullptr);
    TowerInfo* panel = placedPanel(tower, 100);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UPGRADE);
    EXPECT_EQ(panel->getTitleText(), "Pellet Tower Lv.1");
    EXPECT_EQ(text(panel->getDamageLabel()), "10");
    EXPECT_EQ(text(panel->getRangeLabel()), "180");
    EXPECT_EQ(text(panel->getCostLabel()), "+5");
    EXPECT_EQ(panel->getCostLabel()->getTextColor(), GREEN_TEXT);
    // The shown time drops the fraction: this upgrade runs 1.5 s, as the progress test below
    // relies on, and the label says 1. The following one takes 4.5 s and reads "+4s".
    EXPECT_EQ(text(panel->getBuildTimeLabel()), "+1s");
    EXPECT_EQ(panel->getBuildTimeLabel()->getTextColor(), GREEN_TEXT);
    EXPECT_EQ(text(panel->getDamageGainLabel()), "+10");
    // A gain of zero is still written out and visible; the gain labels are hidden when there is no
    // next level, not when a stat stays the same.
    EXPECT_EQ(text(panel->getRangeGainLabel()), "+0");
    EXPECT_TRUE(panel->getDamageGainLabel()->isVisible());
    EXPECT_TRUE(panel->getRangeGainLabel()->isVisible());
    EXPECT_EQ(text(panel->getFooterLabel()), "upgrade");
    EXPECT_EQ(panel->getFooterLabel()->getTextColor(), WHITE_TEXT);
    EXPECT_EQ(footerColour(*panel), FOOTER_GREEN);
    EXPECT_EQ(panel->getFooterIcon()->getSpriteFrameName(), "icon_upgrade_normal.png");

    // A Dart Tower at level 3: the type comes from the tower, the gains from the catalogue.
    Entity* dart = placeTower(2, 10, 10);
    raise(dart, 3);
    TowerInfo* dartPanel = placedPanel(dart, 1000);
    ASSERT_NE(dartPanel, nullptr);
    EXPECT_EQ(dartPanel->getType(), 2);
    EXPECT_EQ(dartPanel->getTitleText(), "Dart Tower Lv.4");
    EXPECT_EQ(text(dartPanel->getCostLabel()), "+110");
    EXPECT_EQ(text(dartPanel->getBuildTimeLabel()), "+10s");
    EXPECT_EQ(text(dartPanel->getDamageGainLabel()), "+80");
    EXPECT_EQ(text(dartPanel->getRangeGainLabel()), "+60");
    EXPECT_EQ(text(dartPanel->getTargetLabel()), "Ground");
}

// The price is 5, so gold of 3, 4 and 5 walks up to the boundary: one short stays grey, and the
// exact price is enough.
TEST_F(TowerInfoTest, UnaffordableUpgradeIsGreyUntilGoldReachesThePrice) {
    PANELS_START(WIDE);
    Entity* tower = placeTower(0);
    TowerInfo* panel = placedPanel(tower, 3);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UNAFFORDABLE);
    EXPECT_EQ(footerColour(*panel), FOOTER_GREY);
    EXPECT_EQ(text(panel->getFooterLabel()), "upgrade");
    EXPECT_EQ(panel->getFooterLabel()->getTextColor(), GREY_TEXT);
    EXPECT_EQ(panel->getFooterIcon()->getSpriteFrameName(), "icon_upgrade_disable.png");

    // The grey button refuses, takes nothing and tells nobody.
    panel->upgrade();
    EXPECT_EQ(played(), std::vector<std::string>{"sound/sound_19.mp3"});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(panel->getGold(), 3);

    panel->setGold(4);
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UNAFFORDABLE);
    panel->setGold(5);
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UPGRADE);
    EXPECT_EQ(footerColour(*panel), FOOTER_GREEN);
    EXPECT_EQ(panel->getFooterLabel()->getTextColor(), WHITE_TEXT);
    EXPECT_EQ(panel->getFooterIcon()->getSpriteFrameName(), "icon_upgrade_normal.png");
    // Turning green changes the button, while the title and the price text stay as they were.
    EXPECT_EQ(panel->getTitleText(), "Pellet Tower Lv.1");
    EXPECT_EQ(text(panel->getCostLabel()), "+5");

    // Less gold later does not turn it grey again until the texts are refreshed.
    panel->setGold(1);
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UPGRADE);
    // setGold moves the state from grey to green but not back; updateInfo decides afresh from the
    // gold held, here 1 against a price of 5.
    panel->updateInfo();
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UNAFFORDABLE);
}

// The price colour follows the same one-way rule as the button: enough gold turns it green at
// once, but a shortage turns it red only on a refresh.
TEST_F(TowerInfoTest, AnUpgradePriceThePlayerCannotPayIsRedNotGreen) {
    PANELS_START(WIDE);
    Entity* tower = placeTower(0); // the next level costs 5 more
    const eng::Color4B RED_TEXT(255, 0, 0, 255);
    struct Step {
        const char* what;
        int gold;
        bool refresh; // the texts refreshed after the gold changed
        eng::Color4B price;
    };
    // The steps run in order on a single panel and depend on each other. The fourth is green only
    // because the third made the offer, and the fifth repeats its gold with a refresh to get red.
    const Step steps[] = {
        {"a new panel short of gold", 3, false, RED_TEXT},
        {"still one short", 4, false, RED_TEXT},
        {"exactly the price", 5, false, GREEN_TEXT},
        {"short again, texts not refreshed: still the offer", 1, false, GREEN_TEXT},
        {"short again, texts refreshed", 1, true, RED_TEXT},
        {"plenty", 100, false, GREEN_TEXT},
    };
    TowerInfo* panel = placedPanel(tower, steps[0].gold);
    ASSERT_NE(panel, nullptr);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        panel->setGold(step.gold);
        if (step.refresh) {
            panel->updateInfo();
        }
        EXPECT_EQ(panel->getCostLabel()->getTextColor(), step.price);
        EXPECT_EQ(text(panel->getCostLabel()), "+5") << "the text stays";
    }
}

// The game is not paused here, so buying splits in two: the press takes the gold and starts the
// timer, and the level rises when the timer runs out. The panel notices the end in its own frame
// step and then reports a second time.
TEST_F(TowerInfoTest, UpgradeWhileRunningPaysAtOnceThenTheTimerRaisesTheLevel) {
    PANELS_START(WIDE);
    Entity* tower = placeTower(0);
    auto* tc = tower->getComponent<TowerComponent>();
    auto* uc = tower->getComponent<UpgradeComponent>();
    auto* base = tower->getComponent<RenderComponent>()->getSprite();
    TowerInfo* panel = placedPanel(tower, 100);
    ASSERT_NE(panel, nullptr);
    frame();
    tap(panel, {284, 45});

    EXPECT_EQ(played(), std::vector<std::string>{"sound/sound_5.mp3"});
    // The id of -1 says that gold was spent but no tower has a new level yet.
    EXPECT_EQ(calls, (std::vector<Call>{{-1, 5}}));
    EXPECT_EQ(panel->getGold(), 95);
    EXPECT_TRUE(uc->getIsUpgrade());
    EXPECT_EQ(tc->getLevel(), 0);
    EXPECT_EQ(base->getSpriteFrameName(), "weapon_bg_disable.png");
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UPGRADING);
    EXPECT_EQ(text(panel->getFooterLabel()), "upgrading...");
    EXPECT_FALSE(panel->getFooterIcon()->isVisible());
    EXPECT_EQ(footerColour(*panel), BLACK);
    EXPECT_FLOAT_EQ(panel->getProgressBar()->getScaleX(), 0);

    // Pressing again while the timer runs does nothing.
    tap(panel, {284, 45});
    // While upgrading, the button is silent as well as inactive. This differs from the grey
    // button, which answers a press with a refusal sound.
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(calls.size(), 1u);

    // The fixture's frame only draws the scene and steps its nodes, so the test drives the upgrade
    // timer itself. The system goes first in each round so that the panel's step in the same round
    // already sees the new time.
    UpgradeSystem timer(manager.get());
    for (int i = 0; i < 3; ++i) {
        timer.update(0.25f);
        frame(0.25f);
    }
    EXPECT_NEAR(panel->getProgressBar()->getScaleX(), 0.5f, 1e-5f); // 0.75 s of 1.5 s
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UPGRADING);
    EXPECT_TRUE(played().empty());

    // Three more steps of 0.25 s bring the total to 1.5 s, the full delay, so the level rises in
    // the last round.
    for (int i = 0; i < 3; ++i) {
        timer.update(0.25f);
        frame(0.25f);
    }
    EXPECT_EQ(tc->getLevel(), 1);
    EXPECT_EQ(played(), std::vector<std::string>{"sound/sound_6.mp3"});
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UPGRADE);
    EXPECT_EQ(panel->getTitleText(), "Pellet Tower Lv.2");
    EXPECT_EQ(text(panel->getDamageLabel()), "20");
    EXPECT_EQ(text(panel->getCostLabel()), "+10");
    EXPECT_EQ(text(panel->getBuildTimeLabel()), "+4s");
    EXPECT_EQ(footerColour(*panel), FOOTER_GREEN);
    EXPECT_FLOAT_EQ(panel->getProgressBar()->getScaleX(), 0);
    ASSERT_EQ(calls.size(), 2u);
    // The completion reports 0 gold because the price of 5 was already reported at the start; a
    // second price here would charge the player twice.
    EXPECT_EQ(calls[1], (Call{tower->getID(), 0}));

    // The next frames stay quiet.
    frame();
    // The finished upgrade must be noticed once: another frame may neither repeat the sound nor
    // report again.
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(calls.size(), 2u);
}

// The state after a timed upgrade is chosen from the gold left over. The purchase takes all 12, so
// the next price of 23 is out of reach and the button goes grey without any call to setGold.
TEST_F(TowerInfoTest, TimerCompletingWithTooLittleGoldLeavesAGreyButton) {
    PANELS_START(WIDE);
    Entity* tower = placeTower(1);
    TowerInfo* panel = placedPanel(tower, 12); // level 1 costs 12 more, level 2 another 23
    ASSERT_NE(panel, nullptr);
    panel->upgrade();
    EXPECT_EQ(panel->getGold(), 0);
    UpgradeSystem timer(manager.get());
    // The loop ends as soon as the panel leaves the upgrading state. The cap of 7 steps, 1.75 s in
    // all, keeps a timer that never finishes from hanging the test; the state check after it would
    // then fail.
    for (int i = 0; i < 7 && panel->getState() == TowerInfo::STATE_UPGRADING; ++i) {
        timer.update(0.25f);
        frame(0.25f);
    }
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UNAFFORDABLE);
    EXPECT_EQ(footerColour(*panel), FOOTER_GREY);
    EXPECT_EQ(panel->getTitleText(), "Squirt Tower Lv.2");
}

// No timer can run while the game is paused, so the purchase completes inside upgrade(): one
// report with the tower's id and the price, the completion sound without the starting one, and no
// upgrading state in between.
TEST_F(TowerInfoTest, UpgradeWhilePausedRaisesTheLevelAtOnce) {
    PANELS_START(WIDE);
    config->setPause(true);
    Entity* tower = placeTower(0);
    auto* tc = tower->getComponent<TowerComponent>();
    auto* uc = tower->getComponent<UpgradeComponent>();
    TowerInfo* panel = placedPanel(tower, 100);
    ASSERT_NE(panel, nullptr);
    panel->upgrade();

    EXPECT_EQ(calls, (std::vector<Call>{{tower->getID(), 5}}));
    EXPECT_EQ(levelsSeen, std::vector<int>{0}); // told first, then the level changes
    EXPECT_EQ(played(), std::vector<std::string>{"sound/sound_6.mp3"});
    EXPECT_EQ(tc->getLevel(), 1);
    EXPECT_FALSE(uc->getIsUpgrade());
    // The component already holds the delay of the next upgrade, the one the panel offers as
    // "+4s".
    EXPECT_FLOAT_EQ(uc->getDelay(), 4.5f);
    EXPECT_EQ(uc->getDraw()->getShapes().size(), 1u); // one level pip
    EXPECT_EQ(panel->getGold(), 95);
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UPGRADE);
    EXPECT_EQ(panel->getTitleText(), "Pellet Tower Lv.2");
    EXPECT_EQ(text(panel->getDamageLabel()), "20");
    EXPECT_EQ(text(panel->getCostLabel()), "+10");
    EXPECT_EQ(text(panel->getBuildTimeLabel()), "+4s");
    EXPECT_EQ(text(panel->getDamageGainLabel()), "+20");
}

TEST_F(TowerInfoTest, PausedPurchasesEndGreyOrAtTheLastLevel) {
    PANELS_START(WIDE);
    config->setPause(true);
    // 12 gold buys level 1 (5) but not level 2 (10).
    Entity* pellet = placeTower(0);
    TowerInfo* greyAfter = placedPanel(pellet, 12);
    ASSERT_NE(greyAfter, nullptr);
    greyAfter->upgrade();
    EXPECT_EQ(greyAfter->getGold(), 7);
    // 12 less 5 leaves 7, below the next price of 10, so the panel refreshed by the purchase is
    // grey at once.
    EXPECT_EQ(greyAfter->getState(), TowerInfo::STATE_UNAFFORDABLE);
    EXPECT_EQ(footerColour(*greyAfter), FOOTER_GREY);

    // Level 4 to 5 turns a Squirt Tower into the Typhoon Tower for 290.
    Entity* squirt = placeTower(1, 10, 10);
    raise(squirt, 4);
    // Exactly the price is given, so the purchase empties the purse. The result must still be the
    // last-level state and not the grey one, although 0 gold could buy nothing.
    TowerInfo* last = placedPanel(squirt, 290);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(text(last->getCostLabel()), "+290");
    last->upgrade();
    EXPECT_EQ(last->getGold(), 0);
    EXPECT_EQ(last->getState(), TowerInfo::STATE_MAX_LEVEL);
    EXPECT_EQ(last->getTitleText(), "Typhoon Tower");
    EXPECT_EQ(text(last->getFooterLabel()), "");
    EXPECT_FALSE(last->getFooterIcon()->isVisible());
    EXPECT_FALSE(last->getDamageGainLabel()->isVisible());
}

// With 10000 gold the purse cannot be what blocks the button; the missing next level is. The title
// then drops the "Lv." part and shows the name of the final form.
TEST_F(TowerInfoTest, LastLevelTowerShowsItsNameAndIgnoresTheButton) {
    PANELS_START(WIDE);
    Entity* tower = placeTower(0);
    raise(tower, 5);
    TowerInfo* panel = placedPanel(tower, 10000);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_MAX_LEVEL);
    EXPECT_EQ(panel->getTitleText(), "Sniper Tower");
    EXPECT_EQ(text(panel->getDamageLabel()), "400");
    EXPECT_EQ(text(panel->getRangeLabel()), "240");
    EXPECT_EQ(text(panel->getCostLabel()), "0");
    EXPECT_EQ(text(panel->getBuildTimeLabel()), "0s");
    EXPECT_EQ(panel->getCostLabel()->getTextColor(), WHITE_TEXT);
    EXPECT_FALSE(panel->getDamageGainLabel()->isVisible());
    EXPECT_EQ(text(panel->getFooterLabel()), "");
    EXPECT_FALSE(panel->getFooterIcon()->isVisible());
    EXPECT_EQ(footerColour(*panel), FAINT);

    frame();
    tap(panel, {284, 45});
    // A change of gold must not pull the panel out of the last-level state, and the press that
    // follows has to stay silent, without the refusal sound of the grey button.
    panel->setGold(1);
    panel->upgrade();
    EXPECT_TRUE(played().empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(panel->getGold(), 1);
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_MAX_LEVEL);
}

// The upgrade is set going on the component before the panel exists, as when the player selects a
// tower that is already being upgraded.
TEST_F(TowerInfoTest, PanelOfATowerAlreadyUpgradingFollowsItsTimer) {
    PANELS_START(WIDE);
    Entity* tower = placeTower(3);
    auto* uc = tower->getComponent<UpgradeComponent>();
    uc->setIsUpgrade(true);
    uc->setTime(0.375f);
    TowerInfo* panel = placedPanel(tower, 0);
    ASSERT_NE(panel, nullptr);
    // Not affordable, but the refresh never leaves the upgrading state.
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UPGRADING);
    EXPECT_EQ(text(panel->getFooterLabel()), "upgrading...");
    frame();
    // No upgrade system runs in this test, so the time stays at 0.375 s of 1.5 s, a quarter, and
    // the bar must take it from the component rather than count by itself.
    EXPECT_FLOAT_EQ(panel->getProgressBar()->getScaleX(), 0.25f);
    panel->updateInfo();
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UPGRADING);
}

// Covers both ways of having no tower data: an entity without the tower components, and no entity
// at all. The panel is still created, and a press or a frame must neither fail nor spend or report
// anything.
TEST_F(TowerInfoTest, EntityWithoutATowerShowsEmptyTextsAndOffersNothing) {
    PANELS_START(WIDE);
    Entity* bare = manager->createEntity();
    TowerInfo* panel = placedPanel(bare, 100);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTitleText(), "");
    EXPECT_EQ(text(panel->getDamageLabel()), "0");
    EXPECT_EQ(text(panel->getRangeLabel()), "0");
    EXPECT_EQ(text(panel->getCostLabel()), "0");
    EXPECT_EQ(text(panel->getBuildTimeLabel()), "0s");
    EXPECT_FALSE(panel->getDamageGainLabel()->isVisible());
    panel->upgrade();
    frame();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(panel->getGold(), 100);

    TowerInfo* none = placedPanel(nullptr, 100);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getTitleText(), "");
    none->upgrade();
    frame();
    EXPECT_TRUE(calls.empty());
}

// The callback removes the panel while its upgrade() is still on the stack. After that call the
// test no longer touches the old pointer and looks the new panel up through the layer.
TEST_F(TowerInfoTest, GameLayerMayReplaceThePanelFromItsCallback) {
    PANELS_START(WIDE);
    eng::Node* infoLayer = eng::Node::create();
    root->addChild(infoLayer);
    Entity* tower = placeTower(0);
    TowerInfo* panel = TowerInfo::create(tower, 100, [infoLayer](int, int) {
        infoLayer->removeAllChildren();
        infoLayer->addChild(TowerInfo::create(0, 0, nullptr));
    });
    ASSERT_NE(panel, nullptr);
    infoLayer->addChild(panel);
    panel->upgrade(); // the panel outlives its own callback
    frame();
    ASSERT_EQ(infoLayer->getChildrenCount(), 1u);
    // Both panels carry the same name, so the state tells them apart: the palette form proves that
    // the replacement is the one left.
    auto* replaced = dynamic_cast<TowerInfo*>(infoLayer->getChildByName("TowerInfo"));
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->getState(), TowerInfo::STATE_PALETTE);
}

// A finger held on the footer while another one sells the tower (the game layer then removes the
// panel and deletes the entity) lifts over a panel that is no longer on screen: nothing happens,
// in either form.
TEST_F(TowerInfoTest, AFingerLiftedAfterThePanelWasTakenAwayPressesNothing) {
    PANELS_START(WIDE);
    for (bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "placed" : "palette");
        // Both forms run in one fixture, so reports from the first pass must not count in the
        // second.
        calls.clear();
        int opened = 0;
        Entity* tower = placed ? placeTower(0) : nullptr;
        TowerInfo* panel = placed ? placedPanel(tower, 100)
                                  : showInfo(TowerInfo::create(0, 100, [&opened](int) { ++opened; }));
        ASSERT_NE(panel, nullptr);
        frame();
        // Discards whatever was played so far, so the later check covers the press and release
        // alone.
        played();
        touchDown(panel, {284, 45});
        // Without this reference, taking the panel from its parent could free it, and the test
        // still uses it to work out where the finger lifts.
        panel->retain(); // as the game layer keeps a replaced panel until the frame ends
        panel->removeFromParent();
        if (tower != nullptr) {
            // From here on the callback of placedPanel holds a pointer to a removed entity, so a
            // press that still got through would use a tower that is gone.
            manager->removeEntity(tower);
        }
        touchUp(panel, {284, 45});
        EXPECT_EQ(opened, 0);
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(played().empty());
        // Balances the retain above; the panel must not be used after this.
        panel->release();
        frame();
    }
}
