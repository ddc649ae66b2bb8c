/*
 * Builds a panel from a copy of a creep's wave record, then keeps its health text current. create
 * hands a new object to initPanel, which looks the creep up by id, remembers its entity and
 * sprite, and creates the icons and labels before placing them. From then on update asks findCreep
 * each frame whether the id still leads to that same creep: if so it rewrites the health,
 * otherwise it runs the closed callback. Kind, gold and speed are written once, from the copied
 * record.
 */
#include "panels/EnemyInfo.h"

#include <utility>

#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/HealthComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/WaveComponent.h"
#include "engine/Create.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"
#include "model/GameConfig.h"
#include "panels/PanelWidgets.h"
#include "widgets/Widgets.h"

namespace {

// Where everything goes on one screen type, in panel coordinates.
struct EnemyInfoLayout {
    eng::Size size;
    float topBandY; // the top band runs from here to the top, the body from 0 to here
    eng::Vec2 name;
    float nameSize;
    eng::Vec2 healthIcon, healthValue;
    eng::Vec2 goldIcon, goldValue;
    eng::Vec2 speedIcon, speedValue;
    float valueSize;
    // Outline width of the three value labels; the name label is drawn without one.
    int outline;
};

// Indexed by screen type, so the order matters: 0 takes the 568 by 570 panel, 1 the 374 by 394
// one.
constexpr EnemyInfoLayout LAYOUTS[2] = {
    {{568, 570},
     482,
     {284, 526},
     40,
     {60, 416.5f},
     {100, 416.5f},
     {60, 286},
     {100, 286},
     {334, 416.5f},
     {374, 416.5f},
     54,
     2},
    {{374, 394},
     348,
     {187, 371},
     32,
     {40, 305},
     {80, 305},
     {40, 216},
     {80, 216},
     {227, 305},
     {257, 305},
     32,
     1},
};

} // namespace

EnemyInfo* EnemyInfo::create(EntityManager* manager, int id, ClosedCallback onClosed) {
    return eng::createInitialised(new EnemyInfo(manager, id, std::move(onClosed)), &EnemyInfo::initPanel);
}

EnemyInfo::EnemyInfo(EntityManager* registry, int id, ClosedCallback onClosed)
    : manager(registry), eid(id), closedCallback(std::move(onClosed)) {}

EnemyInfo::~EnemyInfo() = default;

bool EnemyInfo::initPanel() {
    if (!eng::Node::init() || manager == nullptr) {
        return false;
    }
    // The id may already be stale here, so both the entity and its wave record are checked before
    // anything is built.
    Entity* creep = manager->getEntity(eid);
    auto* record = creep != nullptr ? creep->getComponent<WaveComponent>() : nullptr;
    if (record == nullptr) {
        return false;
    }
    const Wave wave = record->getWave();
    creepEntity = creep;
    if (auto* render = creep->getComponent<RenderComponent>(); render != nullptr && render->getSprite()) {
        creepSprite.reset(render->getSprite());
    }
    setAnchorPoint({0, 0});
    scheduleUpdate();
    setName("EnemyInfo");
    background = eng::DrawNode::create();
    addChild(background);

    healthIcon = panels::addIcon(this, "icon_blood.png", {});
    goldIcon = panels::addIcon(this, "icon_score.png", {});
    speedIcon = panels::addIcon(this, "icon_speed_normal.png", {});

    GameConfig* config = GameConfig::getInstance();
    const int screenType = config->getScreenType();
    // Any other screen type must not index the table. The panel then draws no bands and leaves its
    // icons and labels unplaced, but still follows the creep.
    const EnemyInfoLayout* l = screenType == 0 || screenType == 1 ? &LAYOUTS[screenType] : nullptr;
    const eng::Color3B c = config->getColor(wave);
    if (l != nullptr) {
        setContentSize(l->size);
        const eng::Color4F top(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);
        // Same colour at half opacity. On screen type 0 the solid band covers y 482 to 570 and
        // this one 0 to 482.
        const eng::Color4F body(top.r, top.g, top.b, 0.5f);
        background->drawSolidRect({0, l->topBandY}, {l->size.width, l->size.height}, top);
        background->drawSolidRect({0, 0}, {l->size.width, l->topBandY}, body);
    }

    // Without a layout the labels get no size of their own: the tower panel's small value size.
    const float nameSize = l != nullptr ? l->nameSize : 32;
    const float valueSize = l != nullptr ? l->valueSize : 32;
    const int outline = l != nullptr ? l->outline : 1;
    lblName = widgets::addLabel(this, config->getName(wave), widgets::REGULAR_FONT, nameSize);
    // The record's health is the starting value; the first update replaces it with the creep's
    // current health.
    lblHealth = panels::addValueLabel(this, eng::format("%d", wave.health), valueSize, outline);
    lblGold = panels::addValueLabel(this, eng::format("%d", wave.gold), valueSize, outline);
    const bool fast = wave.kind == WAVE_FAST;
    lblSpeed = panels::addValueLabel(this, fast ? "Fast" : "Normal", valueSize, outline);
    if (fast) {
        panels::setIconFrame(speedIcon, "icon_speed_fast.png");
    }
    // This check comes before any label is placed, and it lets update write to lblHealth without
    // testing it.
    if (lblName == nullptr || lblHealth == nullptr || lblGold == nullptr || lblSpeed == nullptr) {
        return false;
    }
    if (l != nullptr) {
        lblName->setPosition(l->name);
        healthIcon->setPosition(l->healthIcon);
        lblHealth->setPosition(l->healthValue);
        goldIcon->setPosition(l->goldIcon);
        lblGold->setPosition(l->goldValue);
        speedIcon->setPosition(l->speedIcon);
        lblSpeed->setPosition(l->speedValue);
    }
    return true;
}

std::string EnemyInfo::getTitleText() const {
    return lblName != nullptr ? lblName->getString() : std::string();
}

// The id alone proves nothing, so the entity found must also carry the remembered sprite, or be
// the remembered entity if there was no sprite.
Entity* EnemyInfo::findCreep() const {
    Entity* entity = manager->getEntity(eid);
    if (entity == nullptr) {
        return nullptr;
    }
    if (!creepSprite) {
        return entity == creepEntity ? entity : nullptr;
    }
    auto* render = entity->getComponent<RenderComponent>();
    return render != nullptr && render->getSprite() == creepSprite ? entity : nullptr;
}

void EnemyInfo::update(float /*dt*/) {
    Entity* creep = findCreep();
    if (creep == nullptr) {
        // The game layer removes the panel from inside the callback: keep it alive until it returns.
        const eng::RefPtr<EnemyInfo> keepAlive(this);
        // Calling an empty std::function would throw, so a panel without a callback just stays,
        // showing its last values.
        if (closedCallback) {
            closedCallback();
        }
        return;
    }
    // A creep without a health component keeps the text it had.
    if (auto* health = creep->getComponent<HealthComponent>(); health != nullptr) {
        lblHealth->setString(eng::format("%d", health->getCurrent()));
    }
}
