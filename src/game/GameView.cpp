/*
 * Answers questions about the game by asking the layer, or the board behind it, at the moment of
 * the call; no answer is kept between calls. The layer gives the counters and buttons, the board
 * gives level, routes and placement. The lists of towers and movers are built by walking the
 * board's entities and copying component values into plain structs, where the components an entity
 * has decide what it counts as.
 */
#include "game/GameView.h"

#include "board/Board.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/EventComponent.h"
#include "ecs/FlyComponent.h"
#include "ecs/HealthComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/TowerComponent.h"
#include "ecs/UpgradeComponent.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "game/GameLayer.h"
#include "model/MapCell.h"

eng::Vec2 GameView::padding() {
    return GameLayer::padding;
}

eng::Rect GameView::sellArea() {
    return GameLayer::rcSellArea;
}

int GameView::mode() const {
    return layer->getMode();
}

int GameView::lives() const {
    return layer->getLives();
}

int GameView::gold() const {
    return layer->getGold();
}

int GameView::score() const {
    return layer->getScore();
}

float GameView::countdown() const {
    return layer->getCountdown();
}

bool GameView::closed() const {
    return layer->getIsClosed();
}

int GameView::weaponSelected() const {
    return layer->getWeaponSelected();
}

// type indexes the layer's array unchecked, so it must be from 0 to TowerKind::TYPES - 1. The
// reference points into the layer and ends with it.
const eng::Rect& GameView::weaponRect(int type) const {
    return layer->getWeaponRect(type);
}

// The conversion to the base MenuItem needs the full MenuItemSprite type, hence its header above.
eng::MenuItem* GameView::playButton() const {
    return layer->getBtnPlay();
}

eng::MenuItem* GameView::nextLevelButton() const {
    return layer->getBtnNextLevel();
}

int GameView::level() const {
    return layer->getBoard()->getLevel();
}

int GameView::lines() const {
    return layer->getBoard()->getNumLines();
}

int GameView::creepCount() const {
    return layer->getBoard()->getNumCreep();
}

bool GameView::nothingToRelease() const {
    return layer->getBoard()->hasNothingToRelease();
}

bool GameView::canBuild(PointInt anchor) const {
    return layer->getBoard()->checkValidity(anchor.row, anchor.col);
}

// checkTouchBegan gives -1 when the point picks nothing.
bool GameView::touchPicks(const eng::Vec2& boardPoint) const {
    return layer->getBoard()->checkTouchBegan(boardPoint) != -1;
}

bool GameView::hasRoute(int line) const {
    return layer->getBoard()->getMap(line) != nullptr;
}

// A line without a map answers (0, 0), the same as an exit cell; hasRoute tells them apart. The
// cell is not checked against the grid.
PointInt GameView::routeStep(int line, PointInt cell) const {
    MapCell** map = layer->getBoard()->getMap(line);
    return map != nullptr ? map[cell.row][cell.col].dir : PointInt(0, 0);
}

std::vector<GameView::Tower> GameView::towers() const {
    std::vector<Tower> out;
    for (Entity* entity : layer->getBoard()->getEntityManager()->getAllEntity()) {
        auto* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr;
        if (tower == nullptr) {
            continue;
        }
        Tower t;
        t.id = entity->getID();
        t.type = tower->getWeapon();
        t.level = tower->getLevel();
        t.anchor = PointInt(tower->getRow(), tower->getCol());
        // Without a timer the defaults stay: not upgrading, delay 0. With one, the delay is copied
        // even when no upgrade runs, so read it together with upgrading.
        if (auto* timer = entity->getComponent<UpgradeComponent>()) {
            t.upgrading = timer->getIsUpgrade();
            t.upgradeDelay = timer->getDelay();
        }
        out.push_back(t);
    }
    return out;
}

std::vector<GameView::Mover> GameView::movers() const {
    std::vector<Mover> out;
    for (Entity* entity : layer->getBoard()->getEntityManager()->getAllEntity()) {
        // Towers are left out here because towers() lists them.
        if (entity == nullptr || entity->getComponent<TowerComponent>() != nullptr) {
            continue;
        }
        auto* render = entity->getComponent<RenderComponent>();
        // Without a sprite there is no position to report, so the entity is skipped.
        if (render == nullptr || render->getSprite() == nullptr) {
            continue;
        }
        Mover m;
        m.id = entity->getID();
        m.at = render->getSprite()->getPosition();
        m.flying = entity->getComponent<FlyComponent>() != nullptr;
        if (auto* health = entity->getComponent<HealthComponent>()) {
            m.creep = true;
            m.health = health->getCurrent();
            auto* event = entity->getComponent<EventComponent>();
            // Health at 0 or below is not enough, since a killed creep gets there too; the event
            // must also have been called. With health 5 the result is false whatever the event
            // says.
            m.escaped = health->getCurrent() <= 0 && event != nullptr && event->getIsCall();
        }
        out.push_back(m);
    }
    return out;
}

// Does not ask for a sprite as movers() does, so it can be true while that list shows no flyer.
bool GameView::anyFlyer() const {
    for (Entity* entity : layer->getBoard()->getEntityManager()->getAllEntity()) {
        if (entity != nullptr && entity->getComponent<FlyComponent>() != nullptr) {
            return true;
        }
    }
    return false;
}
