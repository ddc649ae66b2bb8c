#include "panels/TowerInfo.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ecs/Entity.h"
#include "ecs/RenderComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "model/GameConfig.h"
#include "model/TowerKind.h"
#include "panels/PanelWidgets.h"
#include "widgets/Sounds.h"
#include "widgets/Widgets.h"

namespace {

constexpr float FOOTER_HEIGHT = 90;
// Half of FOOTER_HEIGHT, so that the caption and icon sit in the middle of the footer.
constexpr float FOOTER_Y = 45;
// The narrow layout's fixed places let some texts run into their neighbours: a box that would
// overlap another is moved clear by these gaps (the gain's in parts of its font size), or drawn
// smaller down to MIN_GAIN_SCALE. Boxes that only come close stay where the layout puts them.
constexpr float FOOTER_ICON_GAP = 8;
constexpr float GAIN_GAP = 0.25f;
// A gain is not shrunk below half size, even if it then still reaches into the next column.
constexpr float MIN_GAIN_SCALE = 0.5f;

// Where everything goes on one screen type, in panel coordinates.
struct TowerInfoLayout {
    eng::Size size;
    float topBandY; // the top band runs from here to the top; the middle band from the footer to here
    eng::Vec2 title;
    float titleSize;
    // damage, range, cost, target, speed, build time
    eng::Vec2 icons[6];
    eng::Vec2 values[6];
    float valueSize;
    eng::Vec2 damageGain, rangeGain;
    float gainSize;
    float footerTextPalette, footerTextUpgrade, footerTextCentre; // x of the footer text
    float footerIconPalette, footerIconUpgrade;                   // x of the footer icon
    int outline;                                                  // of value and gain labels
    bool fitOverlaps; // move or shrink a gain or footer icon that would overlap its neighbour
};

constexpr TowerInfoLayout LAYOUTS[2] = {
    {{568, 570},
     482,
     {284, 526},
     40,
     {{60, 416.5f}, {60, 286}, {60, 155.5f}, {334, 416.5f}, {334, 286}, {334, 155.5f}},
     {{100, 416.5f}, {100, 286}, {100, 155.5f}, {374, 416.5f}, {374, 286}, {374, 155.5f}},
     50,
     {190, 436.5f},
     {190, 306},
     38,
     250,
     320,
     284,
     350,
     190,
     2,
     false},
    {{374, 394},
     348,
     {187, 371},
     32,
     {{40, 305}, {40, 216}, {40, 133}, {217, 305}, {217, 216}, {217, 133}},
     {{80, 305}, {80, 216}, {80, 133}, {257, 305}, {257, 216}, {257, 133}},
     32,
     {135, 315},
     {135, 226},
     26,
     147,
     220,
     187,
     240,
     100,
     1,
     true},
};

// Gives null for a screen type other than 0 and 1; callers must then leave out whatever needs a
// position.
const TowerInfoLayout* layoutForScreen() {
    const int screenType = GameConfig::getInstance()->getScreenType();
    return screenType == 0 || screenType == 1 ? &LAYOUTS[screenType] : nullptr;
}

const eng::Color4F BAND_BLACK(0, 0, 0, 1);
const eng::Color4F BAND_FAINT(1, 1, 1, 0.3f);
const eng::Color4F BAND_ORANGE(1, 0.6f, 0.2f, 1);
const eng::Color4F BAND_GREEN(0, 0.6f, 0, 1);
const eng::Color4F BAND_GREY(0.6f, 0.6f, 0.6f, 1);

const char* targetName(int target) {
    switch (target) {
    case 0:
        return "Ground";
    case 1:
        return "Fly";
    case 2:
        return "Any";
    default:
        return "";
    }
}

// The tower component of a placed tower the catalogue knows, or none.
TowerComponent* towerOf(Entity* entity) {
    if (entity == nullptr) {
        return nullptr;
    }
    TowerComponent* tower = entity->getComponent<TowerComponent>();
    if (tower == nullptr || !TowerKind::isType(tower->getWeapon()) || tower->getLevel() < 0 ||
        tower->getLevel() > GameConfig::getLevelMax()) {
        return nullptr;
    }
    return tower;
}

UpgradeComponent* upgradeOf(Entity* entity) {
    return entity != nullptr ? entity->getComponent<UpgradeComponent>() : nullptr;
}

} // namespace

TowerInfo* TowerInfo::create(int type, int gold, MoreInfoCallback moreInfo) {
    if (!TowerKind::isType(type)) {
        return nullptr;
    }
    return eng::createInitialised(new TowerInfo(type, gold, std::move(moreInfo)), &TowerInfo::initPanel);
}

// The tower is not checked here. With none, or one the catalogue does not know, updateInfo shows
// zeros and an empty title, and buyUpgrade sells nothing.
TowerInfo* TowerInfo::create(Entity* tower, int gold, UpgradeCallback onUpgrade) {
    return eng::createInitialised(new TowerInfo(tower, gold, std::move(onUpgrade)), &TowerInfo::initPanel);
}

TowerInfo::TowerInfo(int paletteType, int playerGold, MoreInfoCallback moreInfo)
    : type(paletteType), state(STATE_PALETTE), gold(playerGold), moreInfoCallback(std::move(moreInfo)) {}

TowerInfo::TowerInfo(Entity* tower, int playerGold, UpgradeCallback onUpgrade)
    : entity(tower), gold(playerGold), upgradeCallback(std::move(onUpgrade)) {
    // A panel opened on a tower that is already building starts in the upgrading state, so update
    // picks up the running timer.
    UpgradeComponent* timer = upgradeOf(tower);
    state = timer != nullptr && timer->getIsUpgrade() ? STATE_UPGRADING : STATE_UPGRADE;
}

bool TowerInfo::initPanel() {
    if (!eng::Layer::init()) {
        return false;
    }
    setAnchorPoint({0, 0});
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    listener->onTouchEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    scheduleUpdate();
    setName("TowerInfo");

    background = eng::DrawNode::create();
    addChild(background);
    progressBar = eng::DrawNode::create();
    background->addChild(progressBar);
    createIcons();
    lblFooter = widgets::addLabel(this, "Footer", widgets::REGULAR_FONT, 50);
    footerIcon = panels::addIcon(this, "icon_more_info.png", {});
    layout();
    if (lblFooter == nullptr || lblTitle == nullptr || lblDamage == nullptr || lblRange == nullptr ||
        lblCost == nullptr || lblTarget == nullptr || lblSpeed == nullptr || lblBuildTime == nullptr ||
        lblDamageGain == nullptr || lblRangeGain == nullptr) {
        return false; // a font is missing: the panel would have nothing to say
    }
    updateInfo();
    updateState();
    return true;
}

// The positions are left at the origin because layout sets them, and only when the screen type has
// one.
void TowerInfo::createIcons() {
    damageIcon = panels::addIcon(this, "icon_damage.png", {});
    rangeIcon = panels::addIcon(this, "icon_range.png", {});
    costIcon = panels::addIcon(this, "icon_cost.png", {});
    targetIcon = panels::addIcon(this, "icon_target.png", {});
    speedIcon = panels::addIcon(this, "icon_speed_slow.png", {});
    buildTimeIcon = panels::addIcon(this, "icon_build_time.png", {});
}

void TowerInfo::layout() {
    const TowerInfoLayout* l = layoutForScreen();
    hasLayout = l != nullptr;
    if (l == nullptr) {
        // No layout for this screen: the panel is empty and claims no touch, but still works.
        setContentSize({});
        lblTitle = widgets::addLabel(this, "Title", widgets::REGULAR_FONT, 32);
        eng::Label** values[] = {&lblDamage, &lblRange, &lblCost, &lblTarget, &lblSpeed, &lblBuildTime};
        for (eng::Label** value : values) {
            *value = panels::addValueLabel(this, "0", 32, 1);
        }
        lblDamageGain = panels::addValueLabel(this, "+000", 26, 1);
        lblRangeGain = panels::addValueLabel(this, "+000", 26, 1);
        return;
    }
    setContentSize(l->size);
    progressBar->drawSolidRect({0, 0}, {l->size.width, FOOTER_HEIGHT}, BAND_GREEN);
    progressBar->setScaleX(0);
    eng::Sprite* icons[] = {damageIcon, rangeIcon, costIcon, targetIcon, speedIcon, buildTimeIcon};
    for (int i = 0; i < 6; ++i) {
        icons[i]->setPosition(l->icons[i]);
    }
    lblTitle = widgets::addLabel(this, "Title", widgets::REGULAR_FONT, l->titleSize);
    if (lblTitle != nullptr) {
        lblTitle->setPosition(l->title);
    }
    eng::Label** values[] = {&lblDamage, &lblRange, &lblCost, &lblTarget, &lblSpeed, &lblBuildTime};
    for (int i = 0; i < 6; ++i) {
        *values[i] = panels::addValueLabel(this, "0", l->valueSize, l->outline);
        if (*values[i] != nullptr) {
            (*values[i])->setPosition(l->values[i]);
        }
    }
    lblDamageGain = panels::addValueLabel(this, "+000", l->gainSize, l->outline);
    lblRangeGain = panels::addValueLabel(this, "+000", l->gainSize, l->outline);
    for (eng::Label* gain : {lblDamageGain, lblRangeGain}) {
        if (gain != nullptr) {
            gain->setTextColor(panels::TEXT_GREEN);
            gain->setVisible(false);
        }
    }
    if (lblDamageGain != nullptr) {
        lblDamageGain->setPosition(l->damageGain);
    }
    if (lblRangeGain != nullptr) {
        lblRangeGain->setPosition(l->rangeGain);
    }
}

std::string TowerInfo::getTitleText() const {
    return lblTitle != nullptr ? lblTitle->getString() : std::string();
}

// The price is the difference of two total costs: a Frost tower going from level 0 to 1 pays 75 -
// 50 = 25. The result is -1 when there is no known tower or no higher level, so callers must test
// for a negative number before using it.
int TowerInfo::nextLevelPrice() const {
    TowerComponent* tower = towerOf(entity);
    if (tower == nullptr || tower->isMaxLevel()) {
        return -1;
    }
    GameConfig* config = GameConfig::getInstance();
    return config->getTower(tower->getWeapon(), tower->getLevel() + 1).cost -
           config->getTower(tower->getWeapon(), tower->getLevel()).cost;
}

void TowerInfo::updateInfo() {
    GameConfig* config = GameConfig::getInstance();
    std::string title;
    std::string costText = "0";
    std::string buildTimeText = "0s";
    eng::Color4B valueColour = panels::TEXT_WHITE;
    bool showGains = false;
    Tower stats; // zero stats for a placed panel without a tower

    if (state == STATE_PALETTE) {
        stats = config->getTower(type, 0);
        title = stats.name;
        costText = eng::format("%d", stats.cost);
    } else if (TowerComponent* tower = towerOf(entity)) {
        type = tower->getWeapon();
        stats = config->getTower(type, tower->getLevel());
        if (tower->isMaxLevel()) {
            if (state != STATE_UPGRADING) {
                state = STATE_MAX_LEVEL;
            }
            title = stats.name;
        } else {
            if (UpgradeComponent* timer = upgradeOf(entity)) {
                buildTimeText = eng::format("+%ds", static_cast<int>(timer->getDelay()));
            }
            title = eng::format("%s Lv.%d", stats.name.c_str(), tower->getLevel() + 1);
            const Tower next = config->getTower(type, tower->getLevel() + 1);
            const int price = next.cost - stats.cost;
            costText = eng::format("+%d", price);
            valueColour = panels::TEXT_GREEN;
            if (gold < price && state != STATE_UPGRADING) {
                state = STATE_UNAFFORDABLE;
            }
            lblDamageGain->setString(eng::format("+%d", next.damage - stats.damage));
            lblRangeGain->setString(eng::format("+%d", next.range - stats.range));
            showGains = true;
        }
    }

    lblDamageGain->setVisible(showGains && hasLayout);
    lblRangeGain->setVisible(showGains && hasLayout);

    lblCost->setTextColor(valueColour);
    lblBuildTime->setTextColor(valueColour);
    lblTitle->setString(title);
    lblDamage->setString(eng::format("%d", stats.damage));
    lblRange->setString(eng::format("%d", stats.range));
    lblCost->setString(costText);
    lblTarget->setString(targetName(stats.target));
    lblBuildTime->setString(buildTimeText);
    if (const TowerInfoLayout* l = layoutForScreen(); l != nullptr && showGains) {
        lblDamageGain->setPosition(l->damageGain);
        lblRangeGain->setPosition(l->rangeGain);
        if (l->fitOverlaps) {
            // The right-hand column (target, speed) begins at its icons.
            const float column = l->icons[3].x - targetIcon->getContentSize().width / 2;
            fitGain(lblDamageGain, *lblDamage, l->gainSize, column);
            fitGain(lblRangeGain, *lblRange, l->gainSize, column);
        }
    }

    showPriceAffordability();
    const TowerKind& kind = TowerKind::of(type);
    lblSpeed->setString(kind.speedText);
    panels::setIconFrame(speedIcon, kind.speedIcon);
}

void TowerInfo::updateState() {
    background->clear();
    lblFooter->setTextColor(panels::TEXT_WHITE);
    const TowerInfoLayout* l = layoutForScreen();
    if (l == nullptr) {
        return;
    }
    const float width = l->size.width;
    background->drawSolidRect({0, l->topBandY}, {width, l->size.height}, BAND_BLACK);
    background->drawSolidRect({0, FOOTER_HEIGHT}, {width, l->topBandY}, BAND_FAINT);

    eng::Color4F footerColour = BAND_FAINT;
    std::string footerText;
    float footerTextX = l->footerTextCentre;
    const char* iconFrame = nullptr;
    float iconX = 0;
    switch (state) {
    case STATE_PALETTE:
        footerColour = BAND_ORANGE;
        footerText = "more";
        footerTextX = l->footerTextPalette;
        iconFrame = "icon_more_info.png";
        iconX = l->footerIconPalette;
        break;
    case STATE_UPGRADE:
        footerColour = BAND_GREEN;
        footerText = "upgrade";
        footerTextX = l->footerTextUpgrade;
        iconFrame = "icon_upgrade_normal.png";
        iconX = l->footerIconUpgrade;
        break;
    case STATE_UPGRADING:
        footerColour = BAND_BLACK;
        footerText = "upgrading...";
        break;
    case STATE_UNAFFORDABLE:
        footerColour = BAND_GREY;
        footerText = "upgrade";
        footerTextX = l->footerTextUpgrade;
        iconFrame = "icon_upgrade_disable.png";
        iconX = l->footerIconUpgrade;
        lblFooter->setTextColor(panels::TEXT_GREY);
        break;
    default: // the last level: a faint band and nothing on it
        break;
    }
    background->drawSolidRect({0, 0}, {width, FOOTER_HEIGHT}, footerColour);
    lblFooter->setString(footerText);
    lblFooter->setPosition(footerTextX, FOOTER_Y);
    // A frame missing from the sheet hides the icon rather than show the previous state's.
    footerIcon->setVisible(iconFrame != nullptr && panels::setIconFrame(footerIcon, iconFrame));
    footerIcon->setPosition(iconX, FOOTER_Y);
    if (l->fitOverlaps) {
        keepIconClearOfCaption();
    }
    showPriceAffordability();
}

void TowerInfo::showPriceAffordability() {
    // A price the player cannot pay must not read as an offer: red while short, green again once
    // the gold is there (setGold moves the state back without refreshing the texts).
    if (state == STATE_UNAFFORDABLE) {
        lblCost->setTextColor(panels::TEXT_RED);
    } else if (state == STATE_UPGRADE) {
        lblCost->setTextColor(panels::TEXT_GREEN);
    }
}

void TowerInfo::keepIconClearOfCaption() {
    if (!footerIcon->isVisible() || lblFooter->getString().empty()) {
        return;
    }
    const float textX = lblFooter->getPositionX();
    const float textHalf = lblFooter->getContentSize().width * lblFooter->getScaleX() / 2;
    const float iconHalf = footerIcon->getContentSize().width * footerIcon->getScaleX() / 2;
    const float iconX = footerIcon->getPositionX();
    if (std::abs(iconX - textX) >= textHalf + iconHalf) {
        return; // apart already, however narrow the gap
    }
    const float clear = textHalf + FOOTER_ICON_GAP + iconHalf;
    footerIcon->setPositionX(iconX <= textX ? textX - clear : textX + clear);
}

void TowerInfo::fitGain(eng::Label* gain, const eng::Label& value, float gainSize, float column) {
    // Both are anchored at their left edge: a value reaching its gain's place pushes the gain to
    // the right, and a gain that would then run into the next column is drawn smaller.
    const float valueRight = value.getPositionX() + value.getContentSize().width * value.getScaleX();
    float x = gain->getPositionX();
    if (valueRight > x) {
        x = valueRight + GAIN_GAP * gainSize;
        gain->setPositionX(x);
    }
    const float width = gain->getContentSize().width;
    gain->setScale(width > 0 && x + width > column ? std::max(MIN_GAIN_SCALE, (column - x) / width) : 1.0f);
}

void TowerInfo::setGold(int newGold) {
    gold = newGold;
    const int price = nextLevelPrice();
    // The -1 of a tower with no next level must not pass for a price that any amount of gold
    // covers. Only the change from unaffordable to affordable is handled here.
    if (state == STATE_UNAFFORDABLE && price >= 0 && gold >= price) {
        state = STATE_UPGRADE;
        updateState();
    }
}

void TowerInfo::upgrade() {
    // The callbacks reach the game layer, which may replace this panel meanwhile.
    const eng::RefPtr<TowerInfo> keepAlive(this); // a callback may replace the panel
    switch (state) {
    case STATE_PALETTE:
        widgets::playEffect(sounds::CLICK);
        if (moreInfoCallback) {
            moreInfoCallback(type);
        }
        break;
    case STATE_UPGRADE:
        buyUpgrade();
        break;
    case STATE_UNAFFORDABLE:
        widgets::playEffect(sounds::REFUSED);
        break;
    default:
        break;
    }
}

void TowerInfo::buyUpgrade() {
    TowerComponent* tower = towerOf(entity);
    UpgradeComponent* timer = upgradeOf(entity);
    const int price = nextLevelPrice();
    // Without its timer a tower could pay and never rise: nothing is sold then.
    if (tower == nullptr || timer == nullptr || price < 0) {
        return;
    }
    gold -= price;
    if (GameConfig::getInstance()->isPause()) {
        if (upgradeCallback) {
            upgradeCallback(entity->getID(), price);
        }
        widgets::playEffect(sounds::UPGRADE_DONE);
        tower->upgrade();
        timer->drawLevel(tower->getLevel());
        updateInfo();
    } else {
        widgets::playEffect(sounds::UPGRADE_STARTED);
        if (upgradeCallback) {
            upgradeCallback(-1, price);
        }
        timer->setIsUpgrade(true);
        if (auto* render = entity->getComponent<RenderComponent>(); render != nullptr) {
            panels::setIconFrame(render->getSprite(), "weapon_bg_disable.png");
        }
        state = STATE_UPGRADING;
    }
    updateState();
}

void TowerInfo::update(float /*dt*/) {
    if (state != STATE_UPGRADING) {
        return;
    }
    UpgradeComponent* timer = upgradeOf(entity);
    if (timer == nullptr) {
        return;
    }
    progressBar->setScaleX(timer->getDelay() > 0 ? timer->getTime() / timer->getDelay() : 0);
    if (timer->getIsUpgrade()) {
        return;
    }
    widgets::playEffect(sounds::UPGRADE_DONE);
    state = STATE_UPGRADE;
    updateInfo();
    updateState();
    // The game layer may replace the panel from inside the callback.
    const eng::RefPtr<TowerInfo> keepAlive(this);
    if (upgradeCallback) {
        upgradeCallback(entity->getID(), 0);
    }
}

bool TowerInfo::isInFooter(eng::Touch* touch) const {
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    // The test is made in the panel's own coordinates and the edges count as inside.
    return hasLayout && p.x >= 0 && p.x <= getContentSize().width && p.y >= 0 && p.y <= FOOTER_HEIGHT;
}

bool TowerInfo::onTouchBegan(eng::Touch* touch) {
    // Only a touch that begins in the footer is claimed; one on the rest of the panel is left to
    // other listeners.
    return isInFooter(touch);
}

void TowerInfo::onTouchEnded(eng::Touch* touch) {
    // A panel taken off the screen while the finger was down (its tower sold by another finger)
    // may be held only until the frame ends, its tower already gone: the press is void.
    if (isRunning() && isInFooter(touch)) {
        // The finger must also lift inside the footer, so sliding off it cancels the press.
        upgrade();
    }
}
