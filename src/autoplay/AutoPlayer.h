#pragma once
// The built-in player behind `veltrane --headless --autoplay MODE`: it answers the dialogs (help
// pages, difficulty chooser, pause menu, tower guide, quit), builds a serpentine maze of Pellet
// towers (with two lines, one that both lines wind through), spends its gold where the creeps'
// ways lack damage most: upgrades by double tap, and wall Pellets sold and rebuilt as the tower
// their spot suits once the coming waves call for it (missile towers before flyers, slow where
// the creeps can be slowed); it calls waves early when the board is quiet and plays a whole game
// to its result. Hard's maze turns, once it stands, into a ring whose two gates the player swaps so
// the ground creeps walk round it until they die. It reads the game's state to decide but acts only through
// the host's touches, at screen points converted from design units, as a person would. The soak test drives
// it frame by frame and checks the game after every frame.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "autoplay/AirDefence.h"
#include "autoplay/Lookahead.h"
#include "autoplay/Touchscreen.h"
#include "game/GameView.h"
#include "model/PointInt.h"
#include "model/Wave.h"

namespace eng {
class MenuItem;
class Node;
} // namespace eng

class GameLayer;

class AutoPlayer {
  public:
    struct Summary {
        std::string result = "unfinished"; // "win", "lose" or "unfinished"
        int mode = 0;
        int score = 0;
        int level = 0;
        int lives = 0;
        uint64_t frames = 0;      // frames this player ran
        double seconds = 0;       // game time of those frames
        double wallSeconds = 0;   // wall-clock time of those frames and of the touches' handling
        double playerSeconds = 0; // wall-clock time the player spent looking and deciding
    };

    // Lives taken during a level: by ground creeps, and by the flyers of each line.
    struct Losses {
        int ground = 0;
        int flyers[2] = {0, 0};
    };

    // The weights the player's choices turn on; the defaults are its plain play.
    struct Policy {
        double lifeMargin = 5;    // lives kept from the flyers: the rest are shared out over the flying waves
        int airAhead = 1;         // levels ahead within which flyers can put the air first
        bool airFirst = true;     // false: the air never comes before the ground
        double flyersUrgency = 5; // how much more the flight lanes' lack counts with flyers near
        int stepsAhead = 2;       // further levels an upgrade is valued with
        double saveRatio = 0.8;   // an affordable buy worth less than this share of the best is skipped
        int chainTop = 4;         // missile towers are raised this high before another is built
        bool callEarly = true;    // calls the next wave once the board is quiet
        double airAllowance = 0.5; // flyers of a wave the air is planned to let through
        double groundShare = 0.2;  // of the income before the next flyers, what the ground may spend first
        int flyingWavesAhead = 1;  // flying waves whose needs can put the air first
        bool operator==(const Policy&) const = default;
    };
    // Playing ahead: at the start of each level from fromLevel on (every `every` levels, and every
    // periodSeconds of game time within them) copies of the game play on, one per policy of variants, to
    // horizon levels further (0: to the game's result), and the player goes on with the policy whose copy did
    // best. Off by default.
    struct LookaheadSettings {
        bool enabled = false;
        int fromLevel = 1;
        int every = 1;
        int horizon = 0;
        double periodSeconds = 0; // > 0: also this often within a level, from fromLevel on
        std::vector<Policy> variants;
        Lookahead::Limits limits;
        uint64_t maxFrames = 10000000u; // a copy stops after this many frames
    };
    // In a copy playing ahead, which shares the original's data folder, saved game and platform
    // side: writes none of them from now on (the store keeps its changes in memory, the saved game
    // is let go, bridge calls find no VM, whose threads the copy lacks anyway) and draws nothing
    // (a GPU driver's threads are not copied either).
    static void keepCopyToItself(GameLayer* layer);
    // The policies the command line's player tries: the plain one first.
    static std::vector<Policy> standardVariants();

    // mode: 1 Easy, 2 Medium, 3 Hard, chosen in the difficulty chooser.
    AutoPlayer(Touchscreen& host, int mode);
    void setPolicy(const Policy& p) { policy = p; }
    const Policy& getPolicy() const { return policy; }
    void setLookahead(LookaheadSettings settings) { look = std::move(settings); }
    // The outcome as a copy at this moment would report it.
    Lookahead::Outcome outcomeNow() const;
    // Every choice's forecast and, once its horizon came before another choice, what happened there
    // (valid once checked).
    struct Forecast {
        int decidedAt = -1;     // level
        double decidedTime = 0; // game seconds of this player
        int horizon = 0;        // level, or 0 for the game's result
        int variant = -1;
        Lookahead::Outcome expected;
        Lookahead::Outcome actual;
    };
    const std::vector<Forecast>& forecasts() const { return forecastLog; }

    // Looks at the screen, acts at most once (a tap, a double tap, or the four taps that sell a
    // tower and build another in its place), then runs one frame of dt.
    // Returns false once the game has a result (the result dialog is open). With decide false it
    // only runs the frame (someone else has the finger).
    bool step(float dt, bool decide = true);
    // Steps with the host's frame time until the result or maxFrames frames; the summary.
    Summary play(uint64_t maxFrames);
    bool isFinished() const { return finished; }
    // Wall-clock seconds of the frame the last step ran.
    double lastFrameSeconds() const { return lastFrame; }
    Summary summary() const;
    // The lives taken during the level before the one on the board now.
    Losses lastLevelLosses() const { return lastLosses; }
    // After a result: the next steps press Replay on the result dialog (same mode), or New Game
    // and then mode in the chooser (another mode, or viaNewGame).
    void playAnotherGame(int mode, bool viaNewGame = false);

    // Screen reading shared with the soak's random player. The running game layer, or none.
    static GameLayer* findGameLayer();
    // The open dialogs over the game screen, bottom to top (the quit dialog last).
    static std::vector<eng::Node*> openDialogs(const GameLayer* layer);
    // The enabled menu items in node's subtree that are shown all the way up.
    static std::vector<eng::MenuItem*> menuItemsOf(const eng::Node* node);
    // The centre of an item's touch area, in screen points.
    static eng::Vec2 itemCentre(const eng::MenuItem* item);

  private:
    // The hook where playing ahead decides, at the start of a step; the step then goes on as usual
    // with the policy chosen.
    void lookAhead(float dt);
    // Whether the horizon of the forecast in play was reached; checks it when so.
    bool horizonReached() const;
    void checkForecast();
    // In a copy: plays on with policy to the horizon and reports.
    Lookahead::Outcome playAhead(float dt, int horizonLevel);
    struct Spot {
        PointInt anchor; // lower-left cell of the footprint
        int type;        // the tower this spot is planned for; built first as a Pellet
        bool built = false;
        bool held = true; // a Pellet on a spot planned for another tower stays unupgraded for its rebuild
    };
    // Shares of the health still to come (this wave and the next five) by what can hurt it:
    // ground and flying add up to 1; slowable is the share of the ground health that slowing
    // works on.
    struct Outlook {
        double ground = 1;
        double flying = 0;
        double slowable = 1;
        double health = 1e9;     // of the toughest creep of this wave and the next (of a split creep's part)
        bool flyersSoon = false; // a flying wave is on the board or due within two levels
    };
    struct RoutePoint {
        eng::Vec2 at;
        float weight;
    };
    // The cells one line's creeps pass: its ground walk, or its flight lane.
    struct Way {
        std::vector<RoutePoint> points;
        bool flying = false;
    };
    void buildPlan();
    // Hard's ring maze (HardMaze.cpp): its spots in building order, the top gate among them.
    void buildHardPlan();
    // Hard's turn from the two-line maze to the ring, once the first stands and the board is quiet
    // with the gold for it: the plan becomes the ring's, the towers off it are sold one a step,
    // then placeNext builds the rest. True when it touched.
    bool turnToRing(const GameView& view);
    // Whether Hard's opening maze stands and is still to turn, or is turning, to the ring (no wave
    // is called meanwhile).
    bool ringTurnDue() const;
    // The gold kept for the turn while it is due: the ring's towers still to build less what the
    // sales of the others pay, and the gates' reserve; 0 otherwise.
    int ringTurnGold(const GameView& view) const;
    // Whether a spot is one of the ring's two gates.
    static bool ringGate(PointInt anchor);
    // Per cell (row * 30 + col): its walk along the ring to a gate's front cell with both gates
    // closed, from the towers findTowers read; -1 off the ring.
    std::vector<int> ringDistances(PointInt from) const;
    // Gating the ring: once it is closed, the gates are swapped whenever a ground creep comes near
    // the open one; true when it touched.
    bool gateRing(const GameView& view);
    // The placement of a swap the board refused, tried again; true when it touched.
    bool retryPendingGate(const GameView& view);
    // Appends the spots of a wall at columns col and col + 1.
    void addWall(int col, bool gapAtTop);
    // One debug log line whenever the level changes: lives, gold, score and the maze's size.
    void traceLevel();
    // One decision; true when it touched.
    bool act();
    bool answerDialog(eng::Node* dialog);
    bool playField(const GameView& view);
    bool placeNext(const GameView& view);
    // Buys the best upgrade or rebuild for its price; true when it touched.
    bool investNext(const GameView& view);
    // Sells the Pellet on a spot and builds a tower of type there, within one step.
    bool rebuild(const GameView& view, const Spot& spot, int type);
    // The towers standing on the board that can shoot flyers.
    std::vector<AirDefence::Gun> airGuns(const GameView& view) const;
    // Flyers expected to be killed in every flying wave still to be called, all together.
    double airKillsAhead(const GameView& view, const std::vector<AirDefence::Gun>& guns) const;
    // Index of the first flying wave not yet called, within AIR_AHEAD levels, whose flyers the
    // standing towers are expected to let through; -1 for none.
    int airShortfall(const GameView& view, const std::vector<AirDefence::Gun>& guns) const;
    // With the air short: the missile tower buy (a wall Pellet rebuilt as one, or the next level
    // of one) that adds the most kills over the coming flying waves per gold, saved up for.
    enum class AirBuy { BOUGHT, SAVING, NONE };
    // Gold the missile towers still need for a flying wave to let no more than allowance through,
    // bought best first; beyond reach: more than any game pays.
    int airNeed(const GameView& view, std::vector<AirDefence::Gun> guns, const Wave& flyers,
                double allowance) const;
    // Whether a flyer is on the board or still to be released or called.
    bool flyersToCome(const GameView& view) const;
    // Whether the need of one of the next Policy::flyingWavesAhead flying waves can no longer wait
    // for the gold still to come before it.
    bool airDue(const GameView& view, const std::vector<AirDefence::Gun>& guns);
    AirBuy investInAir(const GameView& view, const std::vector<AirDefence::Gun>& guns);
    // Whether upgrading the tower now would keep it from shooting flyers that are on the board,
    // still to come, or due before the upgrade ends.
    bool upgradeMissesFlyers(const GameView& view, const GameView::Tower& tower) const;
    // Gating the last level (Gating.cpp): one swap of the corridor's ends, or a retried placement,
    // per step; true when it touched.
    bool gate(const GameView& view);
    // Sells the tower on open and places a Pellet on close; a refused placement is kept to retry.
    bool swapGates(const GameView& view, PointInt open, PointInt close);
    // The gold buys may spend: while the gates are in use, what their swaps need is kept back.
    int spendable(const GameView& view) const;
    // Whether the ring is so full that its crowd presses on both gates: the swaps come fast.
    bool ringStrained() const;
    // Whether a spot belongs to the gates while they are in use (the maze leaves it alone then).
    bool gateSpot(PointInt anchor) const;
    // Counts the lives each kind of creep took since the last frame (flyers by line).
    void countEscapes(const GameView& view);
    // Whether a creep's sprite is within a cell of a board point.
    bool creepBeside(const GameView& view, const eng::Vec2& at) const;
    bool callNextWave(const GameView& view);
    Outlook outlook(const GameView& view) const;
    // Every line's walk and flight lane, in board coordinates.
    std::vector<Way> creepWays(const GameView& view) const;
    // Per way, the damage one of its creeps takes from a tower of type and level at a board point.
    std::vector<double> damageOnWays(int type, int level, const eng::Vec2& at, const Outlook& o,
                                     const std::vector<Way>& ways) const;
    // Whether a touch at design point p would select a creep instead of starting a placement.
    bool creepNear(const GameView& view, const eng::Vec2& p) const;
    // Reads where the towers stand; towerAt then gives the id of the tower anchored at a cell, or -1.
    void findTowers(const GameView& view);
    int towerAt(PointInt anchor) const;
    const GameView::Tower* towerOn(PointInt anchor) const;
    void tapPalette(const GameView& view, int type);
    // Sells the tower at a design point: a tap selects it, a tap on the sell area sells it.
    void tapSell(const eng::Vec2& towerPoint);
    void tapDesign(const eng::Vec2& designPoint);
    void tapScreen(const eng::Vec2& screenPoint);
    // A touch down and up at one screen point, timed as the game's work.
    void touch(const eng::Vec2& screenPoint);
    // Whether a touch-down at the design point now would turn into a double tap with the last one.
    bool wouldDoubleTap(const eng::Vec2& designPoint) const;

    Touchscreen& host;
    int mode;
    Policy policy;
    LookaheadSettings look;
    bool inCopy = false;  // this process is a copy playing ahead
    int lookedLevel = -1; // the level the last look ahead was made at
    double lookedAt = 0;  // and the game time
    std::vector<Forecast> forecastLog;
    std::vector<Spot> plan;
    std::vector<double> retryAt;                 // per spot: game time before which it is not tried again
    std::vector<GameView::Tower> standingTowers; // as findTowers read them
    std::vector<int> anchors; // index into standingTowers by anchor cell (row * 30 + col), -1 for none
    bool finished = false;
    bool wantAnotherGame = false;
    bool anotherViaNewGame = false;
    Summary result;
    uint64_t frames = 0;
    double seconds = 0;
    std::chrono::steady_clock::duration wall{};      // frames
    std::chrono::steady_clock::duration touchWall{}; // the game handling the player's touches
    std::chrono::steady_clock::duration thinking{};  // the player reading the screen and deciding
    double lastTouchTime = -10;                      // game time of the last touch-down
    eng::Vec2 lastTouchPoint;                        // design units
    double nextActionTime = 0;                       // game time before which the field is left alone
    int tracedLevel = -1;
    int livesAtLevelStart = 0; // of the level traced last
    // The state in which the last upgrade search found nothing worth buying, and until when that holds.
    int idleGold = -1;
    int idleTowers = -1;
    int idleLevel = -1;
    double idleUntil = 0;
    double lastFrame = 0;
    // airNeed's last result and the state it was reckoned in.
    int airNeedLevel = -1;
    int airNeedSwarmLevels = -1;
    int airNeedGuns = -1;
    std::vector<std::pair<int, int>> airNeeds; // (flying wave, gold its missile towers still need)
    // SETUP, DOWN, UP: the corridor of the two-line maze; TO_END, TO_TOP: Hard's ring, by the gate
    // that stands open.
    enum class Gating { OFF, SETUP, DOWN, UP, TO_END, TO_TOP };
    Gating gating = Gating::OFF;
    double lastSwapAt = -10;
    int swaps = 0;
    std::vector<double> recentSwaps; // game times of the last STRAIN_SWAPS swaps
    std::optional<PointInt> pendingBuild;
    std::vector<int> toEnd, toTop;      // ringDistances to each gate, once the ring is closed
    size_t ringTowers = 0;              // the towers standing when they were reckoned
    bool ringPending = false;           // Hard still plays its opening maze
    std::vector<PointInt> ringClearing; // towers of the opening maze still to be sold for the ring
    // Creeps seen on the last step, to tell which of them got through.
    struct Seen {
        int id;
        bool flying;
        eng::Vec2 at;
    };
    std::vector<Seen> seenCreeps;
    int seenLives = -1;
    // Lives taken during the level being played, and during the one before it.
    Losses losses;
    Losses lastLosses;
    // The ground let creeps through in the last level: its needs come before the air's.
    bool groundLeaked = false;
};
