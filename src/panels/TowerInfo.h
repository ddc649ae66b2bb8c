#pragma once
// The panel beside the board that describes one tower: a palette type the player may buy (with a
// "more" button that opens the tower guide) or a placed tower (with its next level's price, build
// time and gains, and the "upgrade" button). The game layer creates it inside its information
// area, finds it by the node name "TowerInfo" to pass gold changes, and replaces it when the
// selection changes. It keeps a plain pointer to the tower entity and owns nothing of it: the
// game layer replaces the panel before the tower is sold or the board is cleared.

#include <functional>
#include <string>

#include "engine/Scene.h"

namespace eng {
class DrawNode;
class Label;
class Sprite;
class Touch;
} // namespace eng

class Entity;

class TowerInfo : public eng::Layer {
  public:
    // Panel states; the footer band and button follow them.
    enum TowerInfoState {
        STATE_MAX_LEVEL = 0,    // placed tower at its last level: nothing to do
        STATE_PALETTE = 1,      // a tower type on the palette: "more"
        STATE_UPGRADE = 2,      // placed tower whose next level is affordable: "upgrade"
        STATE_UPGRADING = 3,    // the upgrade timer runs: "upgrading..." and the progress bar
        STATE_UNAFFORDABLE = 4, // placed tower whose next level costs more than the panel's gold
    };
    using MoreInfoCallback = std::function<void(int type)>;
    // id is the tower's entity id when its level changed now (paused purchase, or a timer that
    // just completed with gold 0), -1 when gold was spent on a timer that starts now.
    using UpgradeCallback = std::function<void(int id, int gold)>;

    // Palette form for tower type 0 to 5 (another type gives none). Autoreleased; none if set-up fails.
    static TowerInfo* create(int type, int gold, MoreInfoCallback moreInfo);
    // Placed form for a tower entity. An entity without a TowerComponent (or none) shows empty and
    // zero texts and offers nothing. Autoreleased; none if set-up fails.
    static TowerInfo* create(Entity* tower, int gold, UpgradeCallback onUpgrade);

    // Refreshes every text from the catalogue and the tower's components; may turn state 2 into
    // 0 or 4, never 4 into 2 and never leaves state 3.
    void updateInfo();
    // Redraws the three bands and the footer for the current state.
    void updateState();
    // The player's gold changed; an unaffordable upgrade that is now affordable turns green (the
    // texts are not refreshed).
    void setGold(int gold);
    // The footer button: "more", "upgrade" (paid at once; a timer while running, an instant level
    // while paused) or the refusal sound; ignored at the last level and while upgrading.
    void upgrade();

    // Upgrade progress and its completion, in state 3 only.
    void update(float dt) override;

    int getState() const { return state; }
    int getType() const { return type; }
    int getGold() const { return gold; }
    std::string getTitleText() const;
    // The labels and sprites by role, for the state dump and tests (none when a font was missing).
    const eng::Label* getTitleLabel() const { return lblTitle; }
    const eng::Label* getDamageLabel() const { return lblDamage; }
    const eng::Label* getRangeLabel() const { return lblRange; }
    const eng::Label* getCostLabel() const { return lblCost; }
    const eng::Label* getTargetLabel() const { return lblTarget; }
    const eng::Label* getSpeedLabel() const { return lblSpeed; }
    const eng::Label* getBuildTimeLabel() const { return lblBuildTime; }
    const eng::Label* getDamageGainLabel() const { return lblDamageGain; }
    const eng::Label* getRangeGainLabel() const { return lblRangeGain; }
    const eng::Label* getFooterLabel() const { return lblFooter; }
    const eng::Sprite* getFooterIcon() const { return footerIcon; }
    const eng::Sprite* getSpeedIcon() const { return speedIcon; }
    const eng::DrawNode* getBackground() const { return background; }
    const eng::DrawNode* getProgressBar() const { return progressBar; }

  private:
    TowerInfo(int type, int gold, MoreInfoCallback moreInfo);
    TowerInfo(Entity* tower, int gold, UpgradeCallback onUpgrade);
    bool initPanel();
    void createIcons();
    void layout();
    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    bool isInFooter(eng::Touch* touch) const;
    // The price of the tower's next level, or -1 when it has none (no tower, or the last level).
    int nextLevelPrice() const;
    void buyUpgrade();
    // A footer icon that overlaps its caption moves away from it until a small gap parts them.
    void keepIconClearOfCaption();
    // A gain overlapped by its value moves right of it by a small gap; one that then runs past
    // column (the x where the next column begins) is drawn smaller.
    static void fitGain(eng::Label* gain, const eng::Label& value, float gainSize, float column);
    // The upgrade price in red while the panel's gold cannot pay it, green while it can.
    void showPriceAffordability();

    int type = 0;
    Entity* entity = nullptr; // the placed tower; none in the palette form; not owned
    int state = STATE_PALETTE;
    int gold = 0; // the panel's copy of the player's gold
    MoreInfoCallback moreInfoCallback;
    UpgradeCallback upgradeCallback;
    bool hasLayout = false; // the screen type has a layout; otherwise nothing is drawn or claimed

    eng::DrawNode* background = nullptr;  // the three bands
    eng::DrawNode* progressBar = nullptr; // child of background; scaled across the footer
    eng::Sprite* damageIcon = nullptr;
    eng::Sprite* rangeIcon = nullptr;
    eng::Sprite* costIcon = nullptr;
    eng::Sprite* targetIcon = nullptr;
    eng::Sprite* speedIcon = nullptr;
    eng::Sprite* buildTimeIcon = nullptr;
    eng::Label* lblFooter = nullptr;
    eng::Sprite* footerIcon = nullptr;
    eng::Label* lblTitle = nullptr;
    eng::Label* lblDamage = nullptr;
    eng::Label* lblRange = nullptr;
    eng::Label* lblCost = nullptr;
    eng::Label* lblTarget = nullptr;
    eng::Label* lblSpeed = nullptr;
    eng::Label* lblBuildTime = nullptr;
    eng::Label* lblDamageGain = nullptr;
    eng::Label* lblRangeGain = nullptr;
};
