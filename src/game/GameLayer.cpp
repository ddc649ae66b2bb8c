#include "game/GameLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/AudioEngine.h"
#include "engine/ByteStream.h"
#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Random.h"
#include "engine/RefPtr.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"
#include "engine/UserDefault.h"

#include "board/Board.h"
#include "board/DrawBoder.h"
#include "dialogs/DialogParts.h"
#include "dialogs/PopupChooseMode.h"
#include "dialogs/PopupHelp.h"
#include "dialogs/PopupMenu.h"
#include "dialogs/PopupMore.h"
#include "dialogs/Dialog.h"
#include "dialogs/PopupWinLose.h"
#include "dialogs/WinLoseInfo.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/TowerComponent.h"
#include "game/CreepMarker.h"
#include "game/GoldNote.h"
#include "game/LevelBanner.h"
#include "game/LifeLossCue.h"
#include "game/PalettePrices.h"
#include "game/RefusalMark.h"
#include "game/RoutePreview.h"
#include "game/SellZoneGlow.h"
#include "game/SavedGame.h"
#include "game/Snapshot.h"
#include "model/GameConfig.h"
#include "model/TowerKind.h"
#include "model/GridMap.h"
#include "panels/EnemyInfo.h"
#include "panels/TowerInfo.h"
#include "panels/WaveViewer.h"
#include "platform/GoogleAnalyticsHelper.h"
#include "widgets/Sounds.h"
#include "widgets/Widgets.h"

const eng::Vec2 GameLayer::padding{GridMap::CELL_SIZE, GridMap::CELL_SIZE};
const eng::Rect GameLayer::rcBoard{90, 90, 1170, 990};
const eng::Rect GameLayer::rcSellArea{815, 1130, 485, 145};

namespace {

const char* const BOLD = widgets::BOLD_FONT;
const char* const REGULAR = widgets::REGULAR_FONT;
const char* const SELL_HINT = "Drag Weapon Here To Sell";
// The leading spaces keep the price clear of the sell button, which covers the hint's left part.
const char* const SALE_PRICE = "                      for $%d";
const eng::Color4F ORANGE{1, 0.6f, 0.2f, 1};
constexpr float DOUBLE_TAP_TIME = 0.5f;
constexpr float DOUBLE_TAP_DISTANCE = 45;
constexpr float SOLD_TIME = 3.0f;
constexpr float NEXT_LEVEL_ROOM = 0.8f;      // of the Next Level button's width, for its caption
constexpr float GOLD_NOTE_ABOVE_FINGER = 90; // clear of the fingertip that asked

// Where the elements that depend on the screen type go.
struct ScreenLayout {
    eng::Vec2 nextLevel;
    float nextLevelScaleX;
    eng::Vec2 play;
    eng::Size waveViewerSize;
    eng::Vec2 waveViewer;
    eng::Vec2 infoLayer;
    eng::Vec2 palette[TowerKind::TYPES];
    eng::Vec2 weaponRect[TowerKind::TYPES]; // origins of the 180 x 180 hit rectangles
};

const ScreenLayout LAYOUTS[2] = {
    // Two rows of three.
    {{1565, 1220},
     1.0f,
     {1860, 1220},
     {568, 92},
     {1342, 1070},
     {1340, 485},
     {{1430, 330}, {1620, 330}, {1816, 330}, {1430, 135}, {1620, 135}, {1816, 135}},
     {{1340, 240}, {1530, 240}, {1725, 240}, {1340, 45}, {1530, 45}, {1725, 45}}},
    // Three rows of two.
    {{1455, 1220},
     0.6f,
     {1648, 1220},
     {370, 92},
     {1322, 1075},
     {1320, 670},
     {{1410, 526}, {1603, 526}, {1410, 330}, {1603, 330}, {1410, 135}, {1603, 135}},
     {{1320, 435}, {1515, 435}, {1320, 240}, {1515, 240}, {1320, 45}, {1515, 45}}},
};

// A sprite of a sheet frame; an empty sprite that draws nothing when the frame is missing (the
// engine logs it), so a damaged sheet never takes the screen down.
eng::Sprite* frameSprite(const std::string& frame) {
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame)) {
        return sprite;
    }
    return eng::Sprite::create();
}

// A shared label, anchored at anchor of its box.
eng::Label* addLabel(eng::Node* parent, const std::string& text, const char* font, float size,
                     const eng::Vec2& position, const eng::Vec2& anchor = eng::Vec2(0.5f, 0.5f)) {
    eng::Label* label = widgets::addLabel(parent, text, font, size, position);
    if (label != nullptr) {
        label->setAnchorPoint(anchor);
    }
    return label;
}

using widgets::setText;
using widgets::textOf;

void sendTap(const char* label) {
    GoogleAnalyticsHelper::getInstance()->sendEvent("Main Game", "Tap", label, 1);
}

eng::DrawNode* solidBar(float width, float height, const eng::Color4F& color) {
    eng::DrawNode* bar = eng::DrawNode::create();
    bar->drawSolidRect(eng::Vec2(0, 0), eng::Vec2(width, height), color);
    return bar;
}

int costOf(int type, int level) {
    return GameConfig::getInstance()->getTower(type, level).cost;
}

// What selling a tower bought for cost pays back.
int salePrice(int cost) {
    return static_cast<int>(static_cast<float>(cost) * 0.75f);
}

} // namespace

// A new game starts a hair under the full count, so that its label opens on 35 or 30.
float GameLayer::waveCountdown(int mode, bool newGame) {
    const float full = mode == 1 ? 36.0f : 31.0f;
    return newGame ? full - 0.01f : full;
}

GameLayer* GameLayer::create(std::unique_ptr<SavedGame> savedGame) {
    return eng::createInitialised(new GameLayer(std::move(savedGame)), &GameLayer::init);
}

GameLayer::GameLayer(std::unique_ptr<SavedGame> saved) : savedGame(std::move(saved)) {}

GameLayer::~GameLayer() = default;

bool GameLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    GoogleAnalyticsHelper::getInstance()->sendScreenView("Main Game Scene");
    GameConfig* config = GameConfig::getInstance();
    setAnchorPoint(eng::Vec2(0, 0));
    setContentSize(config->getScreenSize());

    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* touch) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](eng::Touch* touch) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](eng::Touch* touch) { onTouchEnded(touch); };
    listener->onTouchCancelled = [this](eng::Touch* touch) { onTouchCancelled(touch); };
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    // Before the board exists, so each frame this layer's update runs before the board's.
    scheduleUpdate();

    buildTopBar();
    buildBoardAndViewer();
    if (board == nullptr) {
        return false;
    }
    buildButtons();
    lblNextLevel = addLabel(this, "Next Level", BOLD, 42, eng::Vec2());
    lblSellHint = addLabel(this, SELL_HINT, REGULAR, 34, eng::Vec2(880, 1202), eng::Vec2(0, 0.5f));
    lblSold = addLabel(this, "Sold!", BOLD, 45, eng::Vec2(1080, 1202));
    widgets::setShown(lblSold, false);
    infoLayer = eng::DrawNode::create();
    addChild(infoLayer);
    snapshot = Snapshot::create();
    if (snapshot != nullptr) {
        addChild(snapshot);
        snapshot->setVisible(false);
    }
    buildPalette();
    layoutForScreenType();
    buildPalettePrices();

    weaponFrame = cdt::DrawBoder(eng::Vec2(-88, -88), eng::Vec2(88, 88), 12, ORANGE);
    addChild(weaponFrame);
    setWeaponFrameAt(weaponSelected);
    showPalettePanel();
    // Under the drag ghost, which is dropped onto it.
    sellZoneGlow = SellZoneGlow::create(rcSellArea);
    addChild(sellZoneGlow);
    buildMarkers();
    // Over the ghost, which would hide it; under every dialog.
    refusalMark = RefusalMark::create();
    addChild(refusalMark);
    goldNote = GoldNote::create();
    if (goldNote != nullptr) {
        addChild(goldNote);
    }
    lifeLossCue = LifeLossCue::create();
    addChild(lifeLossCue);
    // The upper middle of the board: over the play, clear of the panels.
    levelBanner = LevelBanner::create(eng::Vec2(rcBoard.getMinX() + rcBoard.size.width / 2,
                                                rcBoard.getMinY() + rcBoard.size.height * 0.68f));
    if (levelBanner != nullptr) {
        addChild(levelBanner);
    }
    creepMarker = CreepMarker::create(board->getEntityManager(), [this] { return inspectedCreep(); });
    board->addChild(creepMarker, CreepMarker::Z_ORDER);

    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    renderTexture =
        eng::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    if (snapshot != nullptr) {
        snapshot->setRenderTexture(renderTexture);
    }
    if (!restoreSavedGame()) {
        openFirstRunDialogs();
    }
    return true;
}

void GameLayer::openDialog(eng::Node* dialog) {
    if (dialog != nullptr) {
        addChild(dialog);
        dialog->setPosition(dialogs::DIALOG_POSITION);
    }
}

Dialog* GameLayer::getTopDialog() const {
    return DialogStack::topOver(this);
}

void GameLayer::openFirstRunDialogs() {
    openDialog(PopupChooseMode::create([this](int m) { onChooseMode(m); }));
    if (!eng::UserDefault::getInstance().getBoolForKey("readhelp", false)) {
        openDialog(PopupHelp::create());
    }
}

void GameLayer::buildTopBar() {
    infoIcons = frameSprite("icons_game_info.png");
    infoIcons->setPosition(676, 1202);
    addChild(infoIcons);
    const eng::Vec2 left(0, 0.5f);
    lblCountdown = addLabel(this, "0", BOLD, 45, eng::Vec2(104, 1202), left);
    lblLives = addLabel(this, "0", BOLD, 45, eng::Vec2(230, 1202), left);
    lblGold = addLabel(this, "0", BOLD, 45, eng::Vec2(355, 1202), left);
    lblLevel = addLabel(this, "0", BOLD, 45, eng::Vec2(514, 1202), left);
    lblScore = addLabel(this, "0", BOLD, 45, eng::Vec2(665, 1202), left);
}

void GameLayer::buildBoardAndViewer() {
    board = Board::create([this](int g) { onAddGold(g); }, [this]() { onRemoveLive(); });
    if (board == nullptr) {
        return;
    }
    board->setPosition(padding);
    addChild(board);
    routePreview = RoutePreview::create(board);
    if (routePreview != nullptr) {
        board->addChild(routePreview, -1);
    }
    waveViewer = WaveViewer::create();
    if (waveViewer != nullptr) {
        addChild(waveViewer);
    }
    GameConfig::getInstance()->initWaves(mode);
    if (waveViewer != nullptr) {
        waveViewer->initWaves(0);
    }
}

void GameLayer::buildButtons() {
    btnSell = eng::MenuItemSprite::create(frameSprite("button_sell_normal.png"),
                                          frameSprite("button_sell_active.png"),
                                          [this](eng::Ref* sender) { menuSellCallback(sender); });
    btnSell->setPosition(960, 1202);
    eng::Size sellSize = btnSell->getContentSize();
    addLabel(btnSell, "Sell", BOLD, 42, eng::Vec2(sellSize.width / 2, sellSize.height / 2));
    btnSell->setVisible(false);
    btnNextLevel = eng::MenuItemSprite::create(
        frameSprite("button_nextlv_normal.png"), frameSprite("button_nextlv_active.png"),
        frameSprite("button_nextlv_disable.png"), [this](eng::Ref* sender) { menuNextLvCallback(sender); });
    btnPlay = eng::MenuItemSprite::create(frameSprite("button_play_normal.png"),
                                          frameSprite("button_play_active.png"),
                                          [this](eng::Ref* sender) { menuPlayCallback(sender); });
    btnPause = eng::MenuItemSprite::create(frameSprite("button_pause_normal.png"),
                                           frameSprite("button_pause_active.png"),
                                           [this](eng::Ref* sender) { menuPauseCallback(sender); });
    btnPause->setVisible(false);
    menu = eng::Menu::createWithArray({btnSell, btnNextLevel, btnPlay, btnPause});
    menu->setAnchorPoint(eng::Vec2(0, 0));
    menu->setPosition(0, 0);
    addChild(menu);
}

void GameLayer::buildPalette() {
    for (int i = 0; i < TowerKind::TYPES; ++i) {
        weaponBgs[i] = frameSprite("weapon_bg_big.png");
        addChild(weaponBgs[i]);
        weaponIcons[i] = frameSprite(TowerKind::of(i).bigFrame);
        addChild(weaponIcons[i]);
    }
}

void GameLayer::layoutForScreenType() {
    int screenType = GameConfig::getInstance()->getScreenType();
    if (screenType != 0 && screenType != 1) {
        return;
    }
    const ScreenLayout& layout = LAYOUTS[screenType];
    btnNextLevel->setPosition(layout.nextLevel);
    btnNextLevel->setScaleX(layout.nextLevelScaleX);
    if (lblNextLevel != nullptr) {
        lblNextLevel->setPosition(layout.nextLevel);
    }
    setNextLevelText(getNextLevelText());
    btnPlay->setPosition(layout.play);
    btnPause->setPosition(layout.play);
    if (waveViewer != nullptr) {
        waveViewer->setContentSize(layout.waveViewerSize);
        waveViewer->setPosition(layout.waveViewer);
    }
    infoLayer->setPosition(layout.infoLayer);
    if (snapshot != nullptr) {
        snapshot->setPosition(layout.infoLayer);
    }
    for (int i = 0; i < TowerKind::TYPES; ++i) {
        weaponBgs[i]->setPosition(layout.palette[i]);
        weaponIcons[i]->setPosition(layout.palette[i]);
        rcWeapon[i] = eng::Rect(layout.weaponRect[i], eng::Size(180, 180));
    }
}

void GameLayer::buildPalettePrices() {
    std::array<eng::Vec2, 6> centres;
    for (int i = 0; i < 6; ++i) {
        centres[static_cast<size_t>(i)] = weaponBgs[i]->getPosition();
    }
    palettePrices = PalettePrices::create(centres, weaponBgs[0]->getContentSize());
    if (palettePrices != nullptr) {
        addChild(palettePrices);
    }
}

void GameLayer::buildMarkers() {
    rowBar = solidBar(1260, 90, eng::Color4F(1, 1, 1, 0.3f));
    colBar = solidBar(90, 1080, eng::Color4F(1, 1, 1, 0.3f));
    rowBarInvalid = solidBar(1260, 90, eng::Color4F(1, 0, 0, 0.3f));
    colBarInvalid = solidBar(90, 1080, eng::Color4F(1, 0, 0, 0.3f));
    for (eng::DrawNode* bar : {rowBar, rowBarInvalid}) {
        bar->setPositionX(45);
    }
    for (eng::DrawNode* bar : {colBar, colBarInvalid}) {
        bar->setPositionY(45);
    }
    for (eng::DrawNode* bar : {rowBar, colBar, rowBarInvalid, colBarInvalid}) {
        addChild(bar);
        bar->setVisible(false);
    }
    rangeNode = eng::DrawNode::create();
    cellFrame = cdt::DrawBoder(eng::Vec2(-45, -45), eng::Vec2(45, 45), 4, ORANGE);
    rangeNode->addChild(cellFrame);
    addChild(rangeNode);
    rangeNode->setVisible(false);
    dragWeapon = frameSprite("weapon_bg_big.png");
    dragWeaponIcon = frameSprite("weapon_bg_big.png");
    eng::Size ghost = dragWeapon->getContentSize();
    dragWeaponIcon->setPosition(ghost.width / 2, ghost.height / 2);
    dragWeapon->addChild(dragWeaponIcon);
    addChild(dragWeapon);
    dragWeapon->setVisible(false);
}

// ---- game state ----

void GameLayer::onChooseMode(int m) {
    static const char* const SCREENS[] = {"Easy Game Scene", "Normal Game Scene", "Hard Game Scene"};
    if (m >= 1 && m <= 3) {
        GoogleAnalyticsHelper::getInstance()->sendScreenView(SCREENS[m - 1]);
    }
    mode = m;
    board->initGame(m);
    countdown = waveCountdown(m, true);
    if (waveViewer != nullptr) {
        waveViewer->initWaves(countdown);
    }
    lives = 20;
    gold = 80;
    score = 0;
    setText(lblCountdown, eng::format("%d", static_cast<int>(countdown)));
    setText(lblLives, eng::format("%d", lives));
    updateGold();
    setText(lblLevel, eng::format("%d", board->getLevel()));
    setText(lblScore, eng::format("%d", score));
    pauseGame();

    rangeNode->clear();
    rangeNode->setVisible(false);
    weaponSelected = 0;
    showPalettePanel();
    setWeaponFrameAt(0);

    btnSell->setVisible(false);
    showSellHint();
    entitySelected = -1;
    // A finger may still be on the board from the game that ended: what it dragged goes away.
    forgetDrag();
    touchState = 0;

    setNextLevelText("Next Level");
    btnNextLevel->setEnabled(true);
    isClosed = false;
    cellFrame->setVisible(true);
    resultShown = false;
    if (levelBanner != nullptr) {
        levelBanner->newGame();
    }
    // The new game replaces the saved one at once (a New Game or a Replay), under an id of its own.
    if (savedGame) {
        savedGame->setGameId(SavedGame::newGameId());
    }
    writeGame(false);
}

void GameLayer::updateGold() {
    setText(lblGold, eng::format("%d", gold));
    for (int t = 0; t < TowerKind::TYPES; ++t) {
        weaponBgs[t]->setSpriteFrame(gold < costOf(t, 0) ? "weapon_bg_big_disable.png" : "weapon_bg_big.png");
    }
    if (palettePrices != nullptr) {
        palettePrices->showGold(gold);
    }
}

void GameLayer::onAddGold(int g) {
    gold += g;
    updateGold();
    if (auto* info = dynamic_cast<TowerInfo*>(infoLayer->getChildByName("TowerInfo"))) {
        info->setGold(gold);
    }
    score += g;
    setText(lblScore, eng::format("%d", score));
    if (isLastCreep()) {
        actionWin();
    }
}

void GameLayer::onRemoveLive() {
    lives -= 1;
    if (lives < 0) {
        // Lost already: a second escape in the losing frame opens nothing more.
        return;
    }
    setText(lblLives, eng::format("%d", lives));
    lifeLossCue->play(mode);
    if (lives == 0) {
        actionLose();
    } else if (isLastCreep()) {
        actionWin();
    }
}

bool GameLayer::isLastCreep() const {
    // The creep calling back is still registered, hence "at most one". A last wave that is queued
    // but not yet released still has a whole wave to fight.
    return board->getLevel() >= GameConfig::getInstance()->getWaveSize() && board->hasNothingToRelease() &&
           board->getNumCreep() <= 1;
}

void GameLayer::pauseGame() {
    btnPlay->setVisible(true);
    btnPause->setVisible(false);
    GameConfig::getInstance()->setPause(true);
}

void GameLayer::resumeGame() {
    btnPlay->setVisible(false);
    btnPause->setVisible(true);
    GameConfig::getInstance()->setPause(false);
}

void GameLayer::actionWin() {
    showResult(true);
}

void GameLayer::actionLose() {
    showResult(false);
}

void GameLayer::showResult(bool win) {
    if (resultShown) {
        return;
    }
    resultShown = true;
    pauseGame();
    // A finished game is not brought back.
    saveWanted = false;
    if (savedGame) {
        savedGame->remove();
    }
    auto replay = [this]() { onReplay(); };
    auto newGame = [this]() { onNewGame(); };
    auto close = [this]() { onClose(); };
    openDialog(win ? PopupWinLose::createWin(score, mode, replay, newGame, close)
                   : PopupWinLose::createLose(score, mode, replay, newGame, close));
    GoogleAnalyticsHelper::getInstance()->sendScreenView("Main Game Scene");
}

// ---- per frame ----

void GameLayer::update(float dt) {
    saveStep(dt);
    if (!GameConfig::getInstance()->isPause()) {
        countdownStep(dt);
    }
    soldStep(dt);
    doubleTapStep(dt);
    snapshotStep();
    lastCreepsGoneStep();
    routeStep();
    if (!placementPreview) {
        refusalMark->hide();
    }
    if (levelBanner != nullptr) {
        levelBanner->follow(board->getLevel(), mode != 0 && !GameConfig::getInstance()->isPause());
    }
    sellZoneGlow->setLit(touchState == 3 && dragWeapon->isVisible() &&
                         rcSellArea.containsPoint(dragWeapon->getPosition()));
}

void GameLayer::saveStep(float dt) {
    // This layer's step is the first of a frame: a save here holds the state between two frames,
    // which is where a restored game starts again.
    if (!GameConfig::getInstance()->isPause() && mode != 0 && !resultShown) {
        playSinceSave += dt;
        if (playSinceSave >= SAVE_INTERVAL) {
            saveWanted = true;
        }
    }
    if (saveWanted) {
        // The disk's part goes to the saved game's own thread: the frame pays for the record.
        writeGame(false);
    }
}

void GameLayer::countdownStep(float dt) {
    int waveSize = GameConfig::getInstance()->getWaveSize();
    if (board->getLevel() < waveSize) {
        int before = static_cast<int>(countdown);
        countdown -= dt;
        int after = static_cast<int>(countdown);
        if (before == after) {
            return;
        }
        if (after < 1) {
            if (board->nextLevel()) {
                if (waveViewer != nullptr) {
                    waveViewer->nextWaves();
                }
                setText(lblLevel, eng::format("%d", board->getLevel()));
                countdown = waveCountdown(mode, false);
                saveWanted = true; // at the next frame's start, once this frame is whole
            }
        } else {
            setText(lblCountdown, eng::format("%d", after));
            setNextLevelText(eng::format("Next Lv +%d", static_cast<int>(countdown + countdown)));
        }
    } else if (countdown != 0) {
        countdown = 0;
        setText(lblCountdown, "0");
        setNextLevelText(eng::format("Level %d", waveSize));
        btnNextLevel->setEnabled(false);
    }
}

void GameLayer::soldStep(float dt) {
    if (!btnSell->isVisible() && soldTime > 0) {
        soldTime -= dt;
        if (soldTime <= 0) {
            setText(lblSellHint, SELL_HINT);
            widgets::setShown(lblSold, false);
        }
    } else {
        soldTime = 0;
    }
}

void GameLayer::doubleTapStep(float dt) {
    if (!tapArmed) {
        return;
    }
    tapTime += dt;
    if (tapTime > DOUBLE_TAP_TIME) {
        tapArmed = false;
        tapTime = 0;
    }
}

void GameLayer::snapshotStep() {
    if (pendingTouch == nullptr) {
        return;
    }
    updateSnapshot(pendingTouch);
    infoLayer->setVisible(false);
    pendingTouch = nullptr;
}

void GameLayer::lastCreepsGoneStep() {
    // Creeps that all leave within one systems step (two escapes in one frame) are each still
    // counted when they call back, so no callback ends the game; it ends here once they are gone.
    if (mode == 0 || resultShown || lives <= 0) {
        return;
    }
    if (board->getLevel() >= GameConfig::getInstance()->getWaveSize() && board->hasNothingToRelease() &&
        board->getNumCreep() == 0) {
        actionWin();
    }
}

void GameLayer::routeStep() {
    if (routePreview == nullptr || placementPreview) {
        return; // a placement's routes stand until its spot changes
    }
    Entity* entity = board->getEntityManager()->getEntity(entitySelected);
    const bool towerSelected = entity != nullptr && entity->getComponent<TowerComponent>() != nullptr;
    // A closed board shows its last picture without the selection's marks.
    if (!isClosed && (routesKept || towerSelected)) {
        routePreview->showCurrent();
    } else {
        routePreview->hideRoutes();
    }
}

void GameLayer::previewPlacement() {
    placementPreview = true;
    if (routePreview != nullptr) {
        const bool routed = routePreview->showPlacement(selectRow, selectCol);
        // Occupied cells have their red bars; a free spot refused for the routes gets the sign.
        refusalMark->showAt(footprintCentre(), !routed && board->checkValidity(selectRow, selectCol));
    }
}

// ---- touches ----

void GameLayer::snap(const eng::Vec2& p, int& row, int& col) const {
    eng::Vec2 q = p - padding;
    // The 2 x 2 footprint starting at (row, col) must stay inside the interior.
    constexpr float cell = GridMap::CELL_SIZE;
    col = std::clamp(static_cast<int>((q.x + cell / 2) / cell), GridMap::INTERIOR_FIRST_COL,
                     GridMap::INTERIOR_LAST_COL - 1);
    row = std::clamp(static_cast<int>((q.y + cell / 2) / cell), GridMap::INTERIOR_FIRST_ROW,
                     GridMap::INTERIOR_LAST_ROW - 1);
}

eng::Vec2 GameLayer::footprintCentre() const {
    return eng::Vec2(selectCol * GridMap::CELL_SIZE, selectRow * GridMap::CELL_SIZE) + padding;
}

bool GameLayer::onTouchBegan(eng::Touch* touch) {
    if (isClosed || touching) {
        return false;
    }
    touching = true;
    eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    if (tapArmed && p.distance(tapPos) < DOUBLE_TAP_DISTANCE) {
        tapArmed = false;
        // touchState is still what the previous touch left.
        if (touchState == 3) {
            if (auto* info = dynamic_cast<TowerInfo*>(infoLayer->getChildByName("TowerInfo"))) {
                info->upgrade();
            }
        }
    } else {
        tapArmed = true;
    }
    tapTime = 0;
    tapPos = p;
    touchState = 0;
    if (rcBoard.containsPoint(p)) {
        touchBoard(touch, p);
    } else {
        touchPalette(p);
    }
    return true;
}

void GameLayer::touchBoard(eng::Touch* touch, const eng::Vec2& p) {
    entitySelected = board->checkTouchBegan(p);
    Entity* entity = board->getEntityManager()->getEntity(entitySelected);
    if (entity == nullptr) {
        if (gold < costOf(weaponSelected, 0)) {
            tellGoldShort(p + eng::Vec2(0, GOLD_NOTE_ABOVE_FINGER), rcBoard);
            return;
        }
        touchState = 1;
        dragWeapon->setVisible(true);
        dragWeaponIcon->setSpriteFrame(TowerKind::of(weaponSelected).bigFrame);
        snap(p, selectRow, selectCol);
        dragWeapon->setScale(0.5f);
        dragWeapon->setPosition(footprintCentre());
        updateRange(nullptr);
        showPalettePanel();
        btnSell->setVisible(false);
        showSellHint();
        entitySelected = -1;
        eng::log("Select row, col : %d - %d", selectRow, selectCol);
        updateCross();
        previewPlacement();
        updateSnapshot(touch);
        infoLayer->setVisible(false);
        return;
    }
    if (auto* tower = entity->getComponent<TowerComponent>()) {
        touchState = 3;
        selectTower(entity->getID(), tower);
        return;
    }
    touchState = 4;
    rangeNode->clear();
    rangeNode->setVisible(false);
    replacePanel(EnemyInfo::create(board->getEntityManager(), entity->getID(), [this]() { onEnemyDie(); }));
}

void GameLayer::selectTower(int id, TowerComponent* tower) {
    Entity* entity = board->getEntityManager()->getEntity(id);
    updateRange(tower);
    replacePanel(
        TowerInfo::create(entity, gold, [this](int upgradedId, int cost) { onUpgrade(upgradedId, cost); }));
    btnSell->setVisible(true);
    showSaleOf(*tower, tower->getLevel());
}

void GameLayer::touchPalette(const eng::Vec2& p) {
    for (int i = 0; i < TowerKind::TYPES; ++i) {
        if (!rcWeapon[i].containsPoint(p)) {
            continue;
        }
        weaponSelected = i;
        setWeaponFrameAt(i);
        if (gold >= costOf(i, 0)) {
            // The marker is redrawn for the new type but stays hidden until the finger is on the board.
            updateRange(nullptr);
            rangeNode->setVisible(false);
            showPalettePanel();
            btnSell->setVisible(false);
            showSellHint();
            entitySelected = -1;
            touchState = 2;
            eng::log("WeaponSelect %d", i);
        } else {
            // Above the button, over the palette (the panel above it on the narrow screen).
            tellGoldShort(weaponIcons[i]->getPosition() + eng::Vec2(0, 70), paletteArea());
        }
        return;
    }
}

void GameLayer::onTouchMoved(eng::Touch* touch) {
    if (isClosed) {
        return;
    }
    eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    Entity* entity = board->getEntityManager()->getEntity(entitySelected);
    if (touchState == 1 || touchState == 2) {
        dragWeapon->setVisible(true);
        dragWeaponIcon->setSpriteFrame(TowerKind::of(weaponSelected).bigFrame);
        if (!rcBoard.containsPoint(p)) {
            dragWeapon->setPosition(p);
            dragWeapon->setScale(1.0f);
            for (eng::Node* node : {rowBar, colBar, rowBarInvalid, colBarInvalid, rangeNode}) {
                node->setVisible(false);
            }
            pendingTouch = nullptr;
            widgets::setShown(snapshot, false);
            infoLayer->setVisible(true);
            placementPreview = false;
            return;
        }
        int row = 0;
        int col = 0;
        snap(p, row, col);
        // Coming (back) onto the board counts as a new spot even on the last snapped one, or the
        // ghost would stay where it was off the board, full size and without its bars.
        if (row != selectRow || col != selectCol || !rangeNode->isVisible()) {
            selectRow = row;
            selectCol = col;
            dragWeapon->setScale(0.5f);
            dragWeapon->setPosition(footprintCentre());
            rangeNode->setVisible(true);
            rangeNode->setPosition(footprintCentre());
            eng::log("Select row, col : %d - %d", row, col);
            updateCross();
            previewPlacement();
        }
        pendingTouch = touch;
        // The buttons under a tower dragged over the board must not react.
        menu->setEnabled(false);
        return;
    }
    if (touchState == 3 && entity != nullptr) {
        if (auto* tower = entity->getComponent<TowerComponent>()) {
            dragWeapon->setVisible(true);
            dragWeaponIcon->setSpriteFrame(TowerKind::of(tower->getWeapon()).bigFrame);
            dragWeapon->setPosition(p);
            dragWeapon->setScale(rcBoard.containsPoint(p) ? 0.5f : 1.0f);
        }
    }
}

void GameLayer::onTouchEnded(eng::Touch* touch) {
    // Even a touch that outlived its game ends here, or the next game would refuse every touch.
    touching = false;
    if (isClosed) {
        return;
    }
    eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    for (eng::Node* node : {static_cast<eng::Node*>(dragWeapon), static_cast<eng::Node*>(rowBar),
                            static_cast<eng::Node*>(colBar), static_cast<eng::Node*>(rowBarInvalid),
                            static_cast<eng::Node*>(colBarInvalid)}) {
        node->setVisible(false);
    }
    Entity* entity = board->getEntityManager()->getEntity(entitySelected);
    switch (touchState) {
    case 0:
        if (entity == nullptr) {
            rangeNode->setVisible(false);
            showPalettePanel();
            btnSell->setVisible(false);
            showSellHint();
            entitySelected = -1;
        } else if (rcSellArea.containsPoint(p)) {
            // Tapping the sell zone sells the tower selected by an earlier touch.
            eng::log("Remove tower");
            menuSellCallback(nullptr);
        }
        break;
    case 1:
    case 2:
        if (rcBoard.containsPoint(p)) {
            if (board->addWeapon(weaponSelected, selectRow, selectCol)) {
                gold -= costOf(weaponSelected, 0);
                updateGold();
                widgets::playEffect(sounds::BUILD);
            } else {
                widgets::playEffect(sounds::BUILD_REFUSED);
            }
        }
        rangeNode->setVisible(false);
        pendingTouch = nullptr;
        widgets::setShown(snapshot, false);
        infoLayer->setVisible(true);
        menu->setEnabled(true);
        placementPreview = false;
        break;
    case 3:
        if (rcSellArea.containsPoint(p)) {
            eng::log("Remove tower");
            menuSellCallback(nullptr);
        }
        break;
    default:
        btnSell->setVisible(false);
        showSellHint();
        entitySelected = -1;
        break;
    }
}

void GameLayer::onTouchCancelled(eng::Touch*) {
    // The engine cancels a touch whose up was lost: forget it like one cut off by the background.
    touching = false;
    forgetDrag();
}

void GameLayer::updateCross() {
    bool valid = board->checkValidity(selectRow, selectCol);
    eng::DrawNode* row = valid ? rowBar : rowBarInvalid;
    eng::DrawNode* col = valid ? colBar : colBarInvalid;
    row->setVisible(true);
    row->setPositionY(selectRow * GridMap::CELL_SIZE);
    col->setVisible(true);
    col->setPositionX(selectCol * GridMap::CELL_SIZE);
    (valid ? rowBarInvalid : rowBar)->setVisible(false);
    (valid ? colBarInvalid : colBar)->setVisible(false);
}

void GameLayer::updateRange(TowerComponent* tower) {
    GameConfig* config = GameConfig::getInstance();
    if (tower != nullptr) {
        showRange(static_cast<float>(config->getTower(tower->getWeapon(), tower->getLevel()).range),
                  eng::Vec2(tower->getCol() * GridMap::CELL_SIZE, tower->getRow() * GridMap::CELL_SIZE) +
                      padding);
    } else {
        showRange(static_cast<float>(config->getTower(weaponSelected, 0).range), footprintCentre());
    }
}

void GameLayer::showRange(float radius, const eng::Vec2& centre) {
    rangeNode->clear();
    rangeNode->setVisible(true);
    rangeNode->drawDot(eng::Vec2(0, 0), radius, eng::Color4F(1, 1, 0.3f, 0.3f));
    rangeNode->setPosition(centre);
}

void GameLayer::updateSnapshot(eng::Touch* touch) {
    if (isResumed) {
        // The old target may not have survived the background; this request only replaces it.
        eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        renderTexture =
            eng::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
        if (snapshot != nullptr) {
            snapshot->setRenderTexture(renderTexture);
        }
        isResumed = false;
        return;
    }
    if (renderTexture == nullptr || snapshot == nullptr) {
        return;
    }
    eng::Renderer& renderer = eng::Director::getInstance()->getRenderer();
    renderTexture->beginWithClear(0, 0, 0, 0);
    // The placement's routes first, under the walls and towers as on the board.
    if (routePreview != nullptr) {
        routePreview->draw(renderer, routePreview->getNodeToWorldTransform());
    }
    board->renderToTexture(touch);
    // The marker and the ghost may have moved since the last frame was drawn: draw them where
    // they stand now, each without its children.
    for (eng::Node* node : {static_cast<eng::Node*>(cellFrame), static_cast<eng::Node*>(dragWeapon),
                            static_cast<eng::Node*>(dragWeaponIcon)}) {
        node->draw(renderer, node->getNodeToWorldTransform());
    }
    if (refusalMark->isVisible()) {
        refusalMark->draw(renderer, refusalMark->getNodeToWorldTransform());
    }
    renderTexture->end();
    snapshot->setVisible(true);
    snapshot->update(touch->getLocation());
}

// ---- commands ----

void GameLayer::menuSellCallback(eng::Ref*) {
    if (isClosed) {
        return;
    }
    Entity* entity = board->getEntityManager()->getEntity(entitySelected);
    TowerComponent* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr;
    if (tower != nullptr) {
        gold += salePrice(costOf(tower->getWeapon(), tower->getLevel()));
        updateGold();
        board->removeWeapon(entity);
        rangeNode->setVisible(false);
        showPalettePanel();
        btnSell->setVisible(false);
        setText(lblSellHint, "");
        widgets::setShown(lblSold, true);
        entitySelected = -1;
        widgets::playEffect(sounds::SELL);
        soldTime = SOLD_TIME;
    }
    sendTap("Sell");
}

void GameLayer::menuNextLvCallback(eng::Ref*) {
    if (isClosed) {
        return;
    }
    if (board->getLevel() == 1 && GameConfig::getInstance()->isPause()) {
        // A fresh game: its first wave is queued already.
        resumeGame();
        widgets::playEffect(sounds::NEXT_LEVEL);
    } else if (board->nextLevel()) {
        widgets::playEffect(sounds::NEXT_LEVEL);
        if (waveViewer != nullptr) {
            waveViewer->nextWaves();
        }
        setText(lblLevel, eng::format("%d", board->getLevel()));
        score += static_cast<int>(countdown + countdown);
        setText(lblScore, eng::format("%d", score));
        countdown = waveCountdown(mode, false);
        saveWanted = true;
    }
    sendTap("Next Lv");
}

void GameLayer::menuPlayCallback(eng::Ref*) {
    widgets::playEffect(sounds::CLICK);
    if (isClosed) {
        openDialog(PopupMenu::create([this]() { onNewGame(); }));
    } else {
        resumeGame();
    }
    sendTap("Play");
}

void GameLayer::menuPauseCallback(eng::Ref*) {
    pauseGame();
    openPauseMenu();
    widgets::playEffect(sounds::CLICK);
    sendTap("Pause");
}

void GameLayer::openPauseMenu() {
    openDialog(
        PopupMenu::create([this](bool stayPaused) { onResumeGame(stayPaused); }, [this]() { onNewGame(); }));
}

void GameLayer::onMoreInfo(int type) {
    eng::log("More Info %d", type);
    bool wasPaused = GameConfig::getInstance()->isPause();
    pauseGame();
    openDialog(PopupMore::create(type, wasPaused, [this](bool stayPaused) { onResumeGame(stayPaused); }));
}

void GameLayer::onResumeGame(bool stayPaused) {
    if (!stayPaused && !isClosed) {
        resumeGame();
    }
}

void GameLayer::onUpgrade(int id, int cost) {
    gold -= cost;
    updateGold();
    if (id < 0 || id != entitySelected) {
        return;
    }
    Entity* entity = board->getEntityManager()->getEntity(id);
    TowerComponent* tower = entity != nullptr ? entity->getComponent<TowerComponent>() : nullptr;
    if (tower == nullptr) {
        return;
    }
    // A purchase while paused calls back just before the panel raises the level; the completion
    // of a timed upgrade (cost 0) calls back after it. Either way show the tower as it will stand,
    // so the hint offers what a sale pays.
    int level = tower->getLevel();
    if (cost > 0) {
        level = std::min(level + 1, GameConfig::getLevelMax());
    }
    showSaleOf(*tower, level);
    showRange(static_cast<float>(GameConfig::getInstance()->getTower(tower->getWeapon(), level).range),
              eng::Vec2(tower->getCol() * GridMap::CELL_SIZE, tower->getRow() * GridMap::CELL_SIZE) +
                  padding);
}

void GameLayer::showSaleOf(const TowerComponent& tower, int level) {
    int cost = GameConfig::getInstance()->getTower(tower.getWeapon(), level).cost;
    setText(lblSellHint, eng::format(SALE_PRICE, salePrice(cost)));
    widgets::setShown(lblSold, false);
}

void GameLayer::onEnemyDie() {
    showPalettePanel();
}

void GameLayer::onNewGame() {
    // A game still in progress (it stays saved and paused) can be gone back to.
    PopupChooseMode::BackCallback back;
    if (mode != 0 && !resultShown) {
        back = [this] { pauseGame(); };
    }
    openDialog(PopupChooseMode::create([this](int m) { onChooseMode(m); }, back));
}

void GameLayer::onReplay() {
    onChooseMode(mode);
}

void GameLayer::onClose() {
    isClosed = true;
    btnNextLevel->setEnabled(false);
    replacePanel(lives < 1 ? WinLoseInfo::createLose(score, mode) : WinLoseInfo::createWin(score, mode));
    rangeNode->setVisible(false);
    cellFrame->setVisible(false);
    // Touches are ignored from now on, so a drag still under way would never be put away.
    forgetDrag();
}

void GameLayer::onResume() {
    isResumed = true;
    if (!isClosed && !GameConfig::getInstance()->isPause()) {
        pauseGame();
        openPauseMenu();
    }
    // A touch cut off by the background never ends; forget it so the next one is accepted, and
    // put away what it showed (a drag over the board also disabled the buttons).
    touching = false;
    forgetDrag();
}

void GameLayer::forgetDrag() {
    for (eng::Node* node : {static_cast<eng::Node*>(dragWeapon), static_cast<eng::Node*>(rowBar),
                            static_cast<eng::Node*>(colBar), static_cast<eng::Node*>(rowBarInvalid),
                            static_cast<eng::Node*>(colBarInvalid)}) {
        node->setVisible(false);
    }
    if (touchState == 1 || touchState == 2) {
        rangeNode->setVisible(false);
    }
    placementPreview = false;
    pendingTouch = nullptr;
    widgets::setShown(snapshot, false);
    infoLayer->setVisible(true);
    menu->setEnabled(true);
}

// ---- helpers ----

void GameLayer::tellGoldShort(const eng::Vec2& at, const eng::Rect& area) {
    if (goldNote != nullptr) {
        goldNote->showAt(at, area);
    }
}

int GameLayer::inspectedCreep() const {
    for (eng::Node* panel : infoLayer->getChildren()) {
        if (auto* creepPanel = dynamic_cast<EnemyInfo*>(panel)) {
            return creepPanel->getEntityId();
        }
    }
    return -1;
}

eng::Rect GameLayer::paletteArea() const {
    // From the palette's left edge to the layer's right edge, up to the top of the panel area.
    const float left = rcWeapon[0].getMinX();
    return eng::Rect(left, 0, getContentSize().width - left, rcWeapon[0].getMaxY() + 120);
}

void GameLayer::setNextLevelText(const std::string& text) {
    if (lblNextLevel == nullptr) {
        return;
    }
    lblNextLevel->setString(text);
    // The button is narrowed on the narrow screen; the caption shrinks, evenly, to stay inside
    // its straight part rather than spill over the rounded ends.
    const float room = btnNextLevel->getContentSize().width * btnNextLevel->getScaleX() * NEXT_LEVEL_ROOM;
    const float width = lblNextLevel->getContentSize().width;
    lblNextLevel->setScale(width > room && room > 0 ? room / width : 1.0f);
}

void GameLayer::showSellHint() {
    setText(lblSellHint, SELL_HINT);
    widgets::setShown(lblSold, false);
}

void GameLayer::replacePanel(eng::Node* panel) {
    // A panel may be replaced from inside its own callback (a creep's panel asking to close):
    // keep the old one alive until the frame ends.
    for (eng::Node* old : infoLayer->getChildren()) {
        eng::RefPtr<eng::Node>(old).autorelease();
    }
    infoLayer->removeAllChildren();
    if (panel != nullptr) {
        infoLayer->addChild(panel);
    }
}

void GameLayer::showPalettePanel() {
    replacePanel(TowerInfo::create(weaponSelected, gold, [this](int type) { onMoreInfo(type); }));
}

void GameLayer::setWeaponFrameAt(int type) {
    weaponFrame->setPosition(weaponIcons[type]->getPosition());
}

std::string GameLayer::getCountdownText() const {
    return textOf(lblCountdown);
}
std::string GameLayer::getLivesText() const {
    return textOf(lblLives);
}
std::string GameLayer::getGoldText() const {
    return textOf(lblGold);
}
std::string GameLayer::getLevelText() const {
    return textOf(lblLevel);
}
std::string GameLayer::getScoreText() const {
    return textOf(lblScore);
}
std::string GameLayer::getNextLevelText() const {
    return textOf(lblNextLevel);
}
std::string GameLayer::getSellHintText() const {
    return textOf(lblSellHint);
}
std::string GameLayer::getSoldText() const {
    return textOf(lblSold);
}
