// Without fonts, frames or backgrounds every dialog still builds and works: what cannot be drawn
// is left out, never a crash.

#include <string>

#include <gtest/gtest.h>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/EventDispatcher.h"
#include "engine/UserDefault.h"

#include "DialogFixture.h"
#include "dialogs/CheckBox.h"
#include "dialogs/PopupChooseMode.h"
#include "dialogs/PopupHelp.h"
#include "dialogs/PopupMenu.h"
#include "dialogs/PopupMore.h"
#include "dialogs/PopupQuit.h"
#include "dialogs/PopupWinLose.h"
#include "dialogs/WinLoseInfo.h"
#include "model/GameConfig.h"

namespace {

TEST(MissingAssets, EveryDialogBuildsAndRunsWithAnEmptyAssetFolder) {
    // The body reports failures as strings because they have to cross from the child to the parent
    // as an exit code and a message.
    const bool ran = dialogtest::runInFreshProcess([]() -> std::string {
        const std::string empty = dialogtest::makeTempDir();
        std::string error;
        // The world is set up by hand here, since buildWorld would point the search paths at the
        // real assets.
        auto screen = eng::Backend::createHeadless(1280, 720, error);
        if (!screen) {
            return "no screen: " + error;
        }
        // Has to precede GameConfig::getInstance, so that the singleton is built without any
        // assets.
        eng::FileUtils::getInstance().setSearchPaths({empty});
        eng::UserDefault::getInstance().setDataDirectory(empty);
        GameConfig::getInstance();
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        scene->addChild(layer);
        eng::Director::getInstance()->runWithScene(scene);

        int modes = 0, resumes = 0;
        // The order matters: the casts below rely on the in-game menu at index 1, PopupMore at 4
        // and PopupHelp at 5.
        eng::Node* dialogs[] = {
            PopupChooseMode::create([&modes](int) { ++modes; }),
            PopupMenu::create([&resumes](bool) { ++resumes; }, [] {}),
            PopupMenu::create([] {}),
            PopupWinLose::createWin(1500, 1, nullptr, nullptr, nullptr),
            PopupMore::create(0, false, [&resumes](bool) { ++resumes; }),
            PopupHelp::create(),
            PopupQuit::create({640, 360}),
            WinLoseInfo::createLose(3, 2),
        };
        for (eng::Node* dialog : dialogs) {
            if (dialog == nullptr) {
                return "a dialog failed to build";
            }
            layer->addChild(dialog);
        }
        auto* menu = static_cast<PopupMenu*>(dialogs[1]);
        if (menu->getSoundBox() == nullptr || menu->getSoundBox()->getCaptionItem() != nullptr) {
            return "the check box should stand without its caption";
        }
        // The callbacks are called directly, so the test does not depend on finding a button that
        // can be tapped without its art. This one turns the sound setting off, which is checked at
        // the end.
        menu->getSoundBox()->menuIconCallback(nullptr);
        menu->menuResumeCallback(nullptr);
        static_cast<PopupMore*>(dialogs[4])->menuNextCallback(nullptr);
        static_cast<PopupMore*>(dialogs[4])->menuCloseCallback(nullptr);
        static_cast<PopupHelp*>(dialogs[5])->menuNextCallback(nullptr);
        // 100 frames of 1/30 s make about 3.3 s, longer than the 3 s countdown. The taps in the
        // middle of the 1280 x 720 screen go on while dialogs close, so the pointers in the array
        // are not used after this loop.
        for (int i = 0; i < 100; ++i) {
            eng::Director::getInstance()->getEventDispatcher().dispatchTouchBegan(0, {640, 360});
            eng::Director::getInstance()->getEventDispatcher().dispatchTouchEnded(0, {640, 360});
            eng::Director::getInstance()->drawFrame(1.0f / 30);
        }
        // One call comes from the menu and one from PopupMore; a countdown that fired twice would
        // also miss the exact 2.
        if (resumes != 2) {
            return "the countdowns did not run out: " + std::to_string(resumes);
        }
        // createWin was given score 1500 and mode 1, hence the key's suffix. The default of 0
        // makes a missing entry fail.
        if (eng::UserDefault::getInstance().getIntegerForKey("bestscore_1", 0) != 1500) {
            return "the result was not booked";
        }
        if (eng::UserDefault::getInstance().getBoolForKey("sound", true)) {
            return "the sound box did not store its state";
        }
        // The scene is let go while the local screen still exists.
        eng::Director::getInstance()->reset();
        dialogtest::removeDir(empty);
        return "";
    });
    if (!ran) {
        VELTRANE_RUN_IN_OWN_PROCESS("this process built a world already");
    }
}

} // namespace
