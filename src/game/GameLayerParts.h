/*
 * Opens GameLayer's private fields to outside readers through the friend declaration in that
 * class. Nothing is copied or cached: a getter reads the layer at the moment of the call, so a
 * value taken in one frame may be out of date in the next. The layer is held as const, but that
 * does not reach the nodes its pointer fields name, so a caller gets nodes it could still change
 * and has to leave them as they are.
 */
#pragma once
// The game screen's own nodes and inner state, read-only: what the tests look at (bars, markers,
// cues, labels, the touch in progress) beyond the game's state that GameLayer itself offers, kept
// out of the layer's operations. A view over a layer the caller keeps alive.

#include "game/GameLayer.h"

class GameLayerParts {
  public:
    // Keeps the bare pointer without taking ownership; the getters dereference it unchecked, so it
    // must not be null.
    explicit GameLayerParts(const GameLayer* layer) : layer(layer) {}

    // Row and column start at 0, which is also a cell index, so the pair alone does not tell
    // whether a placement is under way; GameLayer::getTouchState does (1 or 2).
    int getSelectRow() const { return layer->selectRow; }
    int getSelectCol() const { return layer->selectCol; }
    bool getIsResumed() const { return layer->isResumed; }
    bool isTouching() const { return layer->touching; }
    bool isResultShown() const { return layer->resultShown; }
    float getSoldTime() const { return layer->soldTime; }
    WaveViewer* getWaveViewer() const { return layer->waveViewer; }
    RoutePreview* getRoutePreview() const { return layer->routePreview; }
    RefusalMark* getRefusalMark() const { return layer->refusalMark; }
    PalettePrices* getPalettePrices() const { return layer->palettePrices; }
    // Null when the note's font could not be opened, as is the level banner below.
    GoldNote* getGoldNote() const { return layer->goldNote; }
    LifeLossCue* getLifeLossCue() const { return layer->lifeLossCue; }
    LevelBanner* getLevelBanner() const { return layer->levelBanner; }
    CreepMarker* getCreepMarker() const { return layer->creepMarker; }
    SellZoneGlow* getSellZoneGlow() const { return layer->sellZoneGlow; }
    Snapshot* getSnapshot() const { return layer->snapshot; }
    eng::DrawNode* getWeaponFrame() const { return layer->weaponFrame; }
    eng::Sprite* getDragWeapon() const { return layer->dragWeapon; }
    eng::Sprite* getDragWeaponIcon() const { return layer->dragWeaponIcon; }
    eng::DrawNode* getRowBar() const { return layer->rowBar; }
    eng::DrawNode* getColBar() const { return layer->colBar; }
    eng::DrawNode* getRowBarInvalid() const { return layer->rowBarInvalid; }
    eng::DrawNode* getColBarInvalid() const { return layer->colBarInvalid; }
    eng::DrawNode* getRangeNode() const { return layer->rangeNode; }
    // May read as visible while its parent, the range node, is hidden: decodeGame leaves the two
    // that way.
    eng::DrawNode* getCellFrame() const { return layer->cellFrame; }
    eng::Menu* getMenu() const { return layer->menu; }
    eng::MenuItemSprite* getBtnSell() const { return layer->btnSell; }
    eng::MenuItemSprite* getBtnPause() const { return layer->btnPause; }
    eng::Sprite* getInfoIcons() const { return layer->infoIcons; }
    eng::Label* getLblCountdown() const { return layer->lblCountdown; }
    eng::Label* getLblLives() const { return layer->lblLives; }
    eng::Label* getLblGold() const { return layer->lblGold; }
    eng::Label* getLblLevel() const { return layer->lblLevel; }
    eng::Label* getLblScore() const { return layer->lblScore; }
    eng::Label* getLblNextLevel() const { return layer->lblNextLevel; }
    eng::Label* getLblSellHint() const { return layer->lblSellHint; }
    eng::Label* getLblSold() const { return layer->lblSold; }

  private:
    const GameLayer* layer;
};
