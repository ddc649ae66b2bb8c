#pragma once
// The controller of the game screen. It builds the whole screen once (top bar, board, wave
// viewer, tower palette, information panel, command buttons, placement markers, drag ghost,
// snapshot view), holds the state of the game in progress (mode, countdown, lives, gold, score),
// turns touches into placements, selections, upgrades and sales, and decides when a game is won
// or lost. Hosted by the game scene, scaled by the layout factor and centred; the scene graph
// owns every node, the fields are non-owning pointers.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Scene.h"
#include "engine/Types.h"

#include "model/TowerKind.h"

namespace eng {
class ByteReader;
class ByteWriter;
class DrawNode;
class Label;
class Menu;
class MenuItemSprite;
class RenderTexture;
class Sprite;
class Touch;
} // namespace eng

class Board;
class CreepMarker;
class Dialog;
class GoldNote;
class LevelBanner;
class LifeLossCue;
class PalettePrices;
class RefusalMark;
class RoutePreview;
class SellZoneGlow;
class SavedGame;
class Snapshot;
class TowerComponent;
class WaveViewer;

class GameLayer : public eng::Layer {
  public:
    static const eng::Vec2 padding;    // the board's origin inside the layer
    static const eng::Rect rcBoard;    // the buildable interior of the grid, layer coordinates
    static const eng::Rect rcSellArea; // drop zone for selling, around the sell hint and button

    // None when set-up fails. Without a saved game the layer neither saves nor restores; with
    // one it brings back the game found there (paused behind the pause menu, no help, no
    // chooser) and keeps it saved while it runs.
    static GameLayer* create(std::unique_ptr<SavedGame> savedGame = nullptr);
    ~GameLayer() override;
    bool init() override;

    // Writes the game in progress to the saved game and returns once it is on disk (nothing before
    // the first game, after its result or without a saved game); false when nothing was written.
    // For the ways out of a game: the background, a quit.
    bool saveGame();
    // From now on this layer neither saves nor removes the saved game: for a forked copy of the
    // process playing ahead, whose file belongs to the original. The saver is let go as it is (its
    // writer thread was not copied, so stopping it would wait forever); the copy ends with _exit.
    void stopSaving();
    // The game in progress as a saved game's payload: these counters, the board, the random
    // generator's state. Only while a game is in progress.
    void encodeGame(eng::ByteWriter& out) const;
    // Takes back a game encodeGame wrote, in place of the current one (whose dialogs close), and
    // pauses it; false with
    // the reason when payload is not such a game: the board is then empty as before the first
    // game, the counters and the random generator are as before the call.
    [[nodiscard]] bool decodeGame(std::string_view payload, std::string& why);
    // The same for a payload of the saved game's layout version (older ones kept the random
    // generator's state as the C++ library's text).
    [[nodiscard]] bool decodeGame(std::string_view payload, uint32_t version, std::string& why);
    // Gold and score a game can reach, with room to spare; a record above them is damage, and
    // whatever the rest of a game adds to them stays far from overflowing an int.
    static constexpr int MAX_GOLD = 100000000;
    static constexpr int MAX_SCORE = 100000000;
    // True once this layer brought back a saved game.
    bool getIsRestored() const { return restored; }
    // Seconds of play between two saves of a running game.
    static constexpr float SAVE_INTERVAL = 10.0f;

    // Starts a new game, paused, in mode 1 Easy, 2 Medium or 3 Hard.
    void onChooseMode(int mode);
    // The board's callbacks: a creep killed with its gold reward, a creep escaped.
    void onAddGold(int gold);
    void onRemoveLive();
    // Refreshes the gold label and the palette backgrounds after any change of gold.
    void updateGold();
    void pauseGame();
    void resumeGame();
    // End the game: pause and open the result dialog. A game shows one result only.
    void actionWin();
    void actionLose();

    // Countdown and automatic next wave, the "Sold!" timer, the double-tap window, the snapshot
    // refresh, and the end of a game whose last creeps left without a callback seeing it.
    void update(float dt) override;

    // The one-finger touch handlers (touch locations in screen points).
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    // A touch the engine gave up on: forgotten, and what it showed is put away.
    void onTouchCancelled(eng::Touch* touch);
    // White or red bars over the two rows and columns of the footprint at (selectRow, selectCol).
    void updateCross();
    // Range disc and footprint frame of a placed tower, or (none) of the tower being placed.
    void updateRange(TowerComponent* tower);
    // Renders the snapshot for the touch; right after a return from the background it only
    // rebuilds the render target.
    void updateSnapshot(eng::Touch* touch);

    // Command buttons (the sender is not used).
    void menuSellCallback(eng::Ref* sender);
    void menuNextLvCallback(eng::Ref* sender);
    void menuPlayCallback(eng::Ref* sender);
    void menuPauseCallback(eng::Ref* sender);

    // Puts a dialog over the game screen at its place (none is ignored); it joins the dialog stack.
    void openDialog(eng::Node* dialog);
    // The topmost dialog on the screen (the quit dialog over the whole screen included), or none.
    Dialog* getTopDialog() const;

    // Callbacks of the panels and dialogs.
    void onMoreInfo(int type);
    // gold was spent on a tower; id is its entity id when the upgrade is applied at once (the
    // game is paused), -1 while the upgrade timer runs, and the id with cost 0 when a timed
    // upgrade completes.
    void onUpgrade(int id, int cost);
    void onEnemyDie();
    void onResumeGame(bool stayPaused);
    void onNewGame();
    void onReplay();
    void onClose();
    // Back from the background: rebuild the render target and pause a running game behind the menu.
    void onResume();
    // Whether the current routes stay drawn during play (a desktop key turns it on and off); off
    // at start. A placement being dragged shows its own routes either way.
    void setRoutesKept(bool kept) { routesKept = kept; }
    bool isRoutesKept() const { return routesKept; }

    // Read access for the driver's dump, the built-in player and the tests (the screen's own
    // nodes and inner state are read through GameLayerParts).
    int getMode() const { return mode; }
    float getCountdown() const { return countdown; }
    int getLives() const { return lives; }
    int getGold() const { return gold; }
    int getScore() const { return score; }
    int getWeaponSelected() const { return weaponSelected; }
    int getTouchState() const { return touchState; }
    int getEntitySelected() const { return entitySelected; }
    bool getIsClosed() const { return isClosed; }
    Board* getBoard() const { return board; }
    eng::DrawNode* getInfoLayer() const { return infoLayer; }
    eng::RenderTexture* getRenderTexture() const { return renderTexture; }
    eng::Sprite* getWeaponBg(int type) const { return weaponBgs[type]; }
    eng::Sprite* getWeaponIcon(int type) const { return weaponIcons[type]; }
    const eng::Rect& getWeaponRect(int type) const { return rcWeapon[type]; }
    eng::MenuItemSprite* getBtnNextLevel() const { return btnNextLevel; }
    eng::MenuItemSprite* getBtnPlay() const { return btnPlay; }
    // Label texts ("" for a label whose font could not be opened).
    std::string getCountdownText() const;
    std::string getLivesText() const;
    std::string getGoldText() const;
    std::string getLevelText() const;
    std::string getScoreText() const;
    std::string getNextLevelText() const;
    std::string getSellHintText() const;
    std::string getSoldText() const;

  private:
    friend class GameLayerParts;
    explicit GameLayer(std::unique_ptr<SavedGame> savedGame);

    // Set-up steps.
    void buildTopBar();
    void buildBoardAndViewer();
    void buildButtons();
    void buildPalette();
    void layoutForScreenType();
    void buildPalettePrices();
    void buildMarkers();

    // The chooser, and the help pages until they are read: a first start.
    void openFirstRunDialogs();
    // The saved game at start: true when it was brought back; a file whose bytes are refused is
    // set aside, one that cannot be read is left where it is.
    bool restoreSavedGame();
    // Seconds until the next wave of mode (Easy waits longer), for a new game or after a wave.
    static float waveCountdown(int mode, bool newGame);

    // The game in progress to the saved game, now or by its writer thread; false when nothing
    // is to be written (or, waiting, when the write failed).
    bool writeGame(bool waitForDisk);

    // Per-frame steps.
    void saveStep(float dt);
    void countdownStep(float dt);
    void soldStep(float dt);
    void doubleTapStep(float dt);
    void snapshotStep();
    void lastCreepsGoneStep();
    // The routes on the board: the dragged placement's, else the current ones when kept or when a
    // placed tower is selected, else none.
    void routeStep();
    void previewPlacement();

    // Touch-down cases.
    void touchBoard(eng::Touch* touch, const eng::Vec2& p);
    void touchPalette(const eng::Vec2& p);
    void selectTower(int id, TowerComponent* tower);

    // Snaps a layer point to the nearest grid corner with the footprint inside the interior.
    void snap(const eng::Vec2& p, int& row, int& col) const;
    eng::Vec2 footprintCentre() const;
    // Range disc of radius at centre (layer coordinates).
    void showRange(float radius, const eng::Vec2& centre);
    // The sale price of a placed tower at the given level in the hint; hides "Sold!".
    void showSaleOf(const TowerComponent& tower, int level);
    void showSellHint();
    // The Next Level caption, made to fit the button as the layout scales it.
    void setNextLevelText(const std::string& text);
    void replacePanel(eng::Node* panel);
    void showPalettePanel();
    // Whether a kill or escape just now ends the game: every wave queued and released, and the
    // creep that called back is the last one still registered.
    bool isLastCreep() const;
    void showResult(bool win);
    void openPauseMenu();
    // Puts away the ghost, bars, marker and snapshot of a touch that will never end.
    void forgetDrag();
    void setWeaponFrameAt(int type);
    // "Not enough gold" at a point of the layer, kept inside area.
    void tellGoldShort(const eng::Vec2& at, const eng::Rect& area);
    eng::Rect paletteArea() const;
    // The creep whose panel is open, -1 for none.
    int inspectedCreep() const;

    std::array<eng::Rect, TowerKind::TYPES> rcWeapon{};
    Board* board = nullptr;
    WaveViewer* waveViewer = nullptr;
    eng::DrawNode* infoLayer = nullptr; // holds at most one panel
    eng::Sprite* infoIcons = nullptr;
    std::array<eng::Sprite*, TowerKind::TYPES> weaponIcons{};
    std::array<eng::Sprite*, TowerKind::TYPES> weaponBgs{};
    eng::DrawNode* weaponFrame = nullptr;
    eng::Sprite* dragWeapon = nullptr;
    eng::Sprite* dragWeaponIcon = nullptr; // child of dragWeapon
    eng::DrawNode* rowBar = nullptr;
    eng::DrawNode* colBar = nullptr;
    eng::DrawNode* rowBarInvalid = nullptr;
    eng::DrawNode* colBarInvalid = nullptr;
    eng::DrawNode* rangeNode = nullptr;
    eng::DrawNode* cellFrame = nullptr; // child of rangeNode
    eng::Label* lblCountdown = nullptr;
    eng::Label* lblLives = nullptr;
    eng::Label* lblGold = nullptr;
    eng::Label* lblLevel = nullptr;
    eng::Label* lblScore = nullptr;
    eng::Label* lblNextLevel = nullptr;
    eng::Label* lblSellHint = nullptr;
    eng::Label* lblSold = nullptr;
    eng::Menu* menu = nullptr;
    eng::MenuItemSprite* btnSell = nullptr;
    eng::MenuItemSprite* btnNextLevel = nullptr;
    eng::MenuItemSprite* btnPlay = nullptr;
    eng::MenuItemSprite* btnPause = nullptr;
    eng::RenderTexture* renderTexture = nullptr; // held in the snapshot's subtree
    Snapshot* snapshot = nullptr;
    RoutePreview* routePreview = nullptr;   // child of the board, under its walls and sprites
    PalettePrices* palettePrices = nullptr; // price tags on the palette buttons
    GoldNote* goldNote = nullptr;           // none without its font
    LifeLossCue* lifeLossCue = nullptr;
    LevelBanner* levelBanner = nullptr; // none without its font
    CreepMarker* creepMarker = nullptr; // child of the board
    SellZoneGlow* sellZoneGlow = nullptr;
    RefusalMark* refusalMark = nullptr; // over a dragged tower's spot that would close a route
    bool placementPreview = false;      // the routes drawn are those of the spot being dragged over
    bool routesKept = false;

    int mode = 0; // 0 before the first choice, 1 Easy, 2 Medium, 3 Hard
    float countdown = 0;
    int lives = 0;
    int gold = 0;
    int score = 0;
    int weaponSelected = 0;
    int selectCol = 0;
    int selectRow = 0;
    int touchState = 0; // 0 nothing, 1 placing from the board, 2 from the palette, 3 tower, 4 creep
    int entitySelected = -1;
    float tapTime = 0;
    eng::Vec2 tapPos;
    bool tapArmed = false;
    bool touching = false;
    eng::Touch* pendingTouch = nullptr; // kept alive by the dispatcher until the frame after its end
    bool isClosed = false;
    bool isResumed = false;
    float soldTime = 0;
    bool resultShown = false; // the win or lose dialog of this game has been opened

    std::unique_ptr<SavedGame> savedGame; // none: this layer neither saves nor restores
    bool restored = false;
    bool saveWanted = false; // a save at the start of the next frame, between two steps
    float playSinceSave = 0; // seconds of play since the last save
};
