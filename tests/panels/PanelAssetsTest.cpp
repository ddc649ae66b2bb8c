// Damaged assets: a missing font means no panel (the game layer then shows none), a missing
// sheet frame costs only that picture.

#include <filesystem>
#include <string>

#include "PanelsFixture.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "model/TowerKind.h"
#include "panels/EnemyInfo.h"
#include "panels/TowerInfo.h"
#include "panels/WaveViewer.h"

using namespace panelstest;

// Takes assets away from the shared lookups, either by pointing the file search at an empty folder
// or by removing frames from the sprite cache, and checks what the panels' create calls then
// return. The file search and the cache are reached through getInstance and not owned by the
// fixture class here, so the two tests that change them put the old state back at their end. The
// last test changes nothing and looks up what each tower type names.
class PanelAssets : public PanelsTest {};

TEST_F(PanelAssets, WithoutFontsNoPanelIsBuilt) {
    PANELS_START(WIDE);
    // Tower and creep are made while the search paths still work, so a null below comes from
    // creating the panel.
    Entity* tower = placeTower(0);
    Wave w = config->getWave(0);
    Entity* creep = addCreep(w);
    const std::filesystem::path empty = dataDir / "no-assets";
    std::filesystem::create_directories(empty);
    const std::vector<std::string> searchPaths = eng::FileUtils::getInstance().getSearchPaths();
    eng::FileUtils::getInstance().setSearchPaths({empty.string()});
    // EXPECT rather than ASSERT: a failed check must still reach the line that restores the search
    // paths.
    EXPECT_EQ(TowerInfo::create(0, 0, nullptr), nullptr);
    EXPECT_EQ(TowerInfo::create(tower, 0, nullptr), nullptr);
    EXPECT_EQ(EnemyInfo::create(manager.get(), creep->getID(), nullptr), nullptr);
    EXPECT_EQ(WaveViewer::create(), nullptr);
    eng::FileUtils::getInstance().setSearchPaths(searchPaths);
    frame();
    // The first call from above now succeeds, so the failure came from the paths and did not
    // stick.
    EXPECT_NE(TowerInfo::create(0, 0, nullptr), nullptr);
}

TEST_F(PanelAssets, MissingSheetFrameLeavesAnEmptyPictureAndAWorkingPanel) {
    PANELS_START(WIDE);
    auto& sheet = eng::SpriteFrameCache::getInstance();
    eng::SpriteFrame* damage = sheet.getSpriteFrameByName("icon_damage.png");
    eng::SpriteFrame* upgradeIcon = sheet.getSpriteFrameByName("icon_upgrade_normal.png");
    ASSERT_NE(damage, nullptr);
    ASSERT_NE(upgradeIcon, nullptr);
    // The extra references keep both frames alive once the cache drops them, since the same
    // pointers are added again at the end.
    damage->retain();
    upgradeIcon->retain();
    sheet.removeSpriteFrameByName("icon_damage.png");
    sheet.removeSpriteFrameByName("icon_upgrade_normal.png");

    Entity* tower = placeTower(0);
    TowerInfo* panel = showInfo(TowerInfo::create(tower, 100, nullptr));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UPGRADE);
    EXPECT_EQ(panel->getTitleText(), "Pellet Tower Lv.1");
    // No "more" picture on an upgrade button; the button still works.
    EXPECT_FALSE(panel->getFooterIcon()->isVisible());
    frame();
    panel->upgrade();
    EXPECT_EQ(panel->getState(), TowerInfo::STATE_UPGRADING);

    sheet.addSpriteFrame(damage, "icon_damage.png");
    sheet.addSpriteFrame(upgradeIcon, "icon_upgrade_normal.png");
    // Released only after the cache has the frames back; earlier, this could free them.
    damage->release();
    upgradeIcon->release();
}

TEST_F(PanelAssets, EveryTowerTypesPicturesAndShotSoundAreAmongTheBuiltAssets) {
    PANELS_START(WIDE);
    auto& sheet = eng::SpriteFrameCache::getInstance();
    for (int type = 0; type < TowerKind::TYPES; ++type) {
        const TowerKind& kind = TowerKind::of(type);
        SCOPED_TRACE(kind.name);
        for (const std::string& frame : {kind.turretFrame, kind.bulletFrame, kind.bigFrame, kind.speedIcon}) {
            EXPECT_NE(sheet.getSpriteFrameByName(frame), nullptr) << frame;
        }
        // The sound is looked up as a file of its own, the pictures by frame name in the sheet
        // cache.
        EXPECT_TRUE(eng::FileUtils::getInstance().isFileExist(kind.shotSound)) << kind.shotSound;
    }
}
