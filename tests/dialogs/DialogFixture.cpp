#include "DialogFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/AudioEngine.h"
#include "engine/RecordingAudioBackend.h"
#include "support/PlayedEffects.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/UserDefault.h"

#include "dialogs/OpenDialogs.h"
#include "model/GameConfig.h"

namespace dialogtest {

namespace {

std::unique_ptr<eng::Backend> screen; // lives as long as the process: GameConfig's textures are on it
bool worldBuilt = false;
int builtWidth = 0, builtHeight = 0;

} // namespace

std::string screenshotDir() {
    const char* env = std::getenv("VELTRANE_SHOT_DIR");
    // A variable that is set but empty counts as unset.
    std::string dir = env != nullptr && *env != '\0'
                          ? std::string(env)
                          : (std::filesystem::temp_directory_path() / "veltrane-dialog-shots").string();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::string makeTempDir() {
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-dialogs-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string();
}

void removeDir(const std::string& dir) {
    // makeTempDir returns an empty string on failure, so TearDown may pass one here.
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

bool buildWorld(const std::string& dataDir, std::string& error, int width, int height) {
    // Comes before the early return so that a reused world still writes to the new test's folder,
    // and before GameConfig is first built.
    eng::UserDefault::getInstance().setDataDirectory(dataDir);
    if (worldBuilt) {
        if (width != builtWidth || height != builtHeight) {
            error = "the screen of this process has another size";
            return false;
        }
        return true;
    }
    screen = eng::Backend::createHeadless(width, height, error);
    if (!screen) {
        return false;
    }
    builtWidth = width;
    builtHeight = height;
    const std::string assets = VELTRANE_ASSET_DIR;
    eng::FileUtils::getInstance().setSearchPaths({assets, assets + "/sound"});
    eng::AudioEngine::getInstance().setBackend(std::make_unique<eng::RecordingAudioBackend>());
    // Called for its side effect of building the singleton, which needs the screen and the search
    // paths to be in place.
    GameConfig::getInstance();
    worldBuilt = true;
    return true;
}

bool isWorldBuilt() {
    return worldBuilt;
}

eng::Backend* backend() {
    return screen.get();
}

StandInLayer* StandInLayer::create() {
    auto* layer = new StandInLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool StandInLayer::init() {
    if (!initWithColor(eng::Color4B(38, 70, 58, 255))) {
        return false;
    }
    setName("GameLayer");
    GameConfig* config = GameConfig::getInstance();
    const eng::Size design = config->getScreenSize();
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float factor = config->getFactor();
    setContentSize(design);
    setScale(factor);
    // Half of the space left after scaling goes on each side: with 1920 visible and a scaled width
    // of 1600, x is 160.
    setPosition((visible.width - design.width * factor) / 2, (visible.height - design.height * factor) / 2);
    eng::EventListenerTouchOneByOne* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Counting on touch-began makes one tap count once; a dialog above that swallows the touch
    // leaves the count unchanged.
    listener->onTouchBegan = [this](eng::Touch*) {
        ++touches;
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void DialogTest::SetUp() {
    dataDir = makeTempDir();
    ASSERT_FALSE(dataDir.empty());
    std::string error;
    const eng::Size size = screenSize();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    // A refusal counts as a case for a separate process only when a world exists; a first build
    // that fails falls through to the assertion below.
    if (isWorldBuilt() && !buildWorld(dataDir, error, width, height)) {
        VELTRANE_RUN_IN_OWN_PROCESS(error);
    }
    ASSERT_TRUE(buildWorld(dataDir, error, width, height)) << error;
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    GameConfig* config = GameConfig::getInstance();
    // GameConfig survives from test to test, so switches that an earlier test turned off are
    // turned on again.
    config->setSound(true);
    config->setHealth(true);
    config->setPause(true);
    scene = eng::Scene::create();
    gameLayer = StandInLayer::create();
    ASSERT_NE(gameLayer, nullptr);
    scene->addChild(gameLayer);
    director->runWithScene(scene);
    frame();
    // Drops whatever was recorded during setup, so a test sees its own sounds alone.
    played();
}

void DialogTest::TearDown() {
    eng::Director::getInstance()->reset();
    eng::AutoreleasePool::getInstance().clear();
    removeDir(dataDir);
}

void DialogTest::frame(float dt) {
    eng::Director::getInstance()->drawFrame(dt);
}

void DialogTest::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        frame(dt);
    }
}

void DialogTest::tap(const eng::Node* node, eng::Vec2 local) {
    tapScreen(node->convertToWorldSpace(local));
}

void DialogTest::tapScreen(eng::Vec2 point) {
    eng::EventDispatcher& dispatcher = eng::Director::getInstance()->getEventDispatcher();
    // Both events are dispatched without a frame in between, so a test can check a button's effect
    // as soon as tap returns.
    dispatcher.dispatchTouchBegan(0, point);
    dispatcher.dispatchTouchEnded(0, point);
}

std::vector<std::string> DialogTest::played() {
    return testsupport::takeEffectNames();
}

std::vector<std::string> DialogTest::dialogs() const {
    return openDialogNames(gameLayer);
}

std::string DialogTest::screenshot(const std::string& name) {
    // Brings changes made since the last frame into the picture.
    frame();
    const std::string path = screenshotDir() + "/" + name + ".png";
    EXPECT_TRUE(screen->saveScreenshot(path)) << path;
    return path;
}

bool runInFreshProcess(const std::function<std::string()>& body) {
    if (worldBuilt) {
        return false;
    }
    // Output still buffered at the fork would be copied into the child.
    std::fflush(nullptr);
    // A forked copy starts from this process, in which nothing is built, and runs no threads.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The child reports through its exit code: an empty string gives 0, while "no menu" is printed
    // and gives 1, which fails the expectation here. _Exit skips static destructors and exit
    // handlers in the child.
    EXPECT_EXIT(
        {
            std::string failure = body();
            if (!failure.empty()) {
                std::fprintf(stderr, "%s\n", failure.c_str());
            }
            std::fflush(stderr);
            std::_Exit(failure.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // True means that the body ran, not that it passed.
    return true;
}

} // namespace dialogtest
