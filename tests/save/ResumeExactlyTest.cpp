// A game saved at the moments that matter and resumed by a fresh process of the real program goes
// on exactly as the game that was saved: the same dumps, frame by frame, in every mode.
//
// The saved game plays here, in this process, through the host and the driver the program uses;
// its recorded script is then played by the program itself to show this process played the same
// game. At each moment the game goes to the background (which saves it) and its data folder is
// copied; a fresh program started on each copy must dump what this game dumps from then on.

#include <charconv>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Director.h"

#include "SaveSupport.h"
#include "board/Board.h"
#include "ecs/BashComponent.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/GunComponent.h"
#include "ecs/SwarmComponent.h"
#include "ecs/UpgradeComponent.h"
#include "ecs/WaveComponent.h"
#include "game/GameLayer.h"
#include "autoplay/AutoPlayer.h"
#include "host/AutoplaySummary.h"
#include "host/HeadlessDriver.h"
#include "host/StateDump.h"
#include "model/GameConfig.h"
#include "support/TestHost.h"

#ifdef VELTRANE_BINARY

namespace {

using namespace savetest;

// Frames compared after each moment: the pause menu's Resume counts three seconds down, then
// two seconds of play.
constexpr int kFramesAfter = 150;

struct Moment {
    const char* name;
    std::function<bool(GameLayer&)> holds;
    // Script lines played before looking for the moment (empty: none).
    std::vector<std::string> before;
};

std::vector<Entity*> entitiesOf(GameLayer& layer) {
    return layer.getBoard()->getEntityManager()->getAllEntity();
}

bool projectileInFlight(GameLayer& layer) {
    for (Entity* e : entitiesOf(layer)) {
        auto* gun = e ? e->getComponent<GunComponent>() : nullptr;
        if (gun && gun->getState() == GUN_READY && gun->getEidTarget() >= 0 &&
            gun->getBullet()->isVisible()) {
            return true;
        }
    }
    return false;
}

bool bashWaveExpanding(GameLayer& layer) {
    for (Entity* e : entitiesOf(layer)) {
        auto* bash = e ? e->getComponent<BashComponent>() : nullptr;
        if (bash && bash->getState() == BASH_EXPANDING && bash->getTimeWait() > 0) {
            return true;
        }
    }
    return false;
}

bool upgradeRunning(GameLayer& layer) {
    for (Entity* e : entitiesOf(layer)) {
        auto* upgrade = e ? e->getComponent<UpgradeComponent>() : nullptr;
        if (upgrade && upgrade->getIsUpgrade() && upgrade->getTime() > 0) {
            return true;
        }
    }
    return false;
}

bool splitPieces(GameLayer& layer) {
    for (Entity* e : entitiesOf(layer)) {
        auto* wave = e ? e->getComponent<WaveComponent>() : nullptr;
        if (wave && wave->isPiece()) {
            return true;
        }
    }
    return false;
}

bool lastWaveReleased(GameLayer& layer) {
    return layer.getBoard()->getLevel() == GameConfig::getInstance()->getWaveSize();
}

// Plays script lines in this process and keeps them, so the program can play them again.
class RecordedGame {
  public:
    explicit RecordedGame(TestHost& app) : app(app), driver(app.host()) {}

    void play(const std::string& line) {
        script += line + "\n";
        std::istringstream in(line);
        std::string error;
        ASSERT_TRUE(driver.runScript(in, error)) << line << ": " << error;
    }
    // Frames until the moment holds; false when it never did within maxFrames.
    bool frameUntil(const std::function<bool(GameLayer&)>& holds, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            play("frames 1");
            if (holds(*app.host().getGameLayer())) {
                return true;
            }
        }
        return false;
    }
    // The game goes to the background and back, its folder copied to saveDir while it is away,
    // then resumes from the pause menu; returns the dumps of the frames after.
    std::vector<std::string> saveAndGoOn(const std::string& saveDir) {
        play("background");
        copyFiles(app.dataDir(), saveDir);
        play("foreground");
        play(std::string("tap ") + MENU_RESUME);
        std::vector<std::string> dumps;
        for (int i = 0; i < kFramesAfter; ++i) {
            play("frames 1");
            script += "dump\n";
            dumps.push_back(comparable(buildStateDump(app.host())));
        }
        return dumps;
    }
    const std::string& getScript() const { return script; }

  private:
    TestHost& app;
    HeadlessDriver driver;
    std::string script;
};

void expectSameDumps(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
                     const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(comparable(actual[i]), expected[i]) << what << ", frame " << i + 1 << " after the save";
    }
}

// A fresh program on each saved folder, with another seed (the generator's state is saved),
// resumes from the pause menu and dumps what the saved game dumped after its save.
void expectResumedAsSaved(const std::string& root, const std::vector<std::string>& names,
                          const std::vector<std::vector<std::string>>& expected) {
    std::string resume = "until-game\ntap " + std::string(MENU_RESUME) + "\n";
    for (int i = 0; i < kFramesAfter; ++i) {
        resume += "frames 1\ndump\n";
    }
    for (size_t m = 0; m < names.size(); ++m) {
        std::string resumed;
        ASSERT_EQ(runProgram(root + "/" + names[m], resume, 99, resumed), 0);
        std::vector<std::string> lines = dumpLines(resumed);
        ASSERT_FALSE(lines.empty()) << names[m];
        EXPECT_EQ(field(lines.front(), "restored"), "true") << names[m];
        expectSameDumps(expected[m], lines, "resumed at the moment " + names[m]);
    }
}

// The driver's frames take the program's own frame time, written so that it reads back as the
// same float.
void useProgramFrameTime(TestHost& app, RecordedGame& game) {
    char frameTime[32];
    auto end = std::to_chars(frameTime, frameTime + sizeof frameTime, app.host().frameTime()).ptr;
    game.play("dt " + std::string(frameTime, end));
}

// Help pages read, mode chosen.
void openGame(TestHost& app, RecordedGame& game, int mode) {
    useProgramFrameTime(app, game);
    game.play("until-game");
    for (int i = 0; i < 4; ++i) {
        game.play(std::string("tap ") + HELP_NEXT);
    }
    game.play("frames 1");
    game.play(std::string("tap ") + chooserButton(mode));
    game.play("frames 1");
}

// A scripted opening saved while an upgrade runs, a projectile flies and a bash wave expands.
// The program replays the script, which shows this process plays the game the program plays.
void openingResumesExactly(int mode) {
    VELTRANE_START_HOST(app);
    eng::Director::getInstance()->setRenderingEnabled(false);
    RecordedGame game(app);
    const std::string root = makeTempDir();
    openGame(app, game, mode);
    // Four towers beside the left entry's straight way across: Pellet and Bash above it, Squirt
    // and Dart below (70 of the 80 gold).
    const int towers[][3] = {{0, 9, 4}, {5, 9, 7}, {1, 16, 4}, {2, 16, 7}};
    for (const auto& t : towers) {
        game.play(std::string("tap ") + paletteButton(t[0]));
        game.play("tap " + boardPoint(t[1], t[2]));
    }
    game.play(std::string("tap ") + PLAY);

    const std::vector<Moment> moments = {
        // A double tap on the Pellet tower buys its upgrade, which runs on a timer.
        {"upgrade",
         upgradeRunning,
         {"frames 20", "tap " + boardPoint(9, 4), "tap " + boardPoint(9, 4), "frames 1"}},
        {"projectile", projectileInFlight, {}},
        {"bash", bashWaveExpanding, {}},
    };
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> expected;
    for (const Moment& moment : moments) {
        for (const std::string& line : moment.before) {
            game.play(line);
        }
        ASSERT_TRUE(game.frameUntil(moment.holds, 3000))
            << "the game never reached the moment " << moment.name;
        names.push_back(moment.name);
        expected.push_back(game.saveAndGoOn(root + "/" + moment.name));
    }
    const std::string replayDir = makeTempDir();
    std::string out;
    ASSERT_EQ(runProgram(replayDir, game.getScript(), 1, out), 0);
    removeDir(replayDir);
    std::vector<std::string> all;
    for (const auto& dumps : expected) {
        all.insert(all.end(), dumps.begin(), dumps.end());
    }
    expectSameDumps(all, dumpLines(out), "the recorded opening played by the program");
    expectResumedAsSaved(root, names, expected);
    removeDir(root);
}

// A long game by the built-in player, saved when a Spawn creep has just split and when the last
// wave has been released (every remaining level called at once).
void longGameResumesExactly(int mode) {
    VELTRANE_START_HOST(app);
    eng::Director::getInstance()->setRenderingEnabled(false);
    RecordedGame game(app);
    const std::string root = makeTempDir();
    useProgramFrameTime(app, game);
    AutoPlayer player(app.host(), mode);
    bool split = false;
    for (int i = 0; i < 100000 && !split && !player.isFinished(); ++i) {
        player.step(app.host().frameTime());
        GameLayer* layer = app.host().getGameLayer();
        split = layer != nullptr && splitPieces(*layer);
    }
    ASSERT_TRUE(split) << "no Spawn creep split: " << autoplaySummaryJson(player.summary());
    std::vector<std::string> names = {"split", "last-wave"};
    std::vector<std::vector<std::string>> expected;
    expected.push_back(game.saveAndGoOn(root + "/split"));
    for (int i = 0; i < 50; ++i) {
        game.play(std::string("tap ") + NEXT_LEVEL);
    }
    ASSERT_TRUE(game.frameUntil(lastWaveReleased, 10)) << field(buildStateDump(app.host()), "level");
    expected.push_back(game.saveAndGoOn(root + "/last-wave"));
    expectResumedAsSaved(root, names, expected);
    removeDir(root);
}

TEST(ResumeExactly, EasyOpeningResumedWithProjectilesBashWaveAndUpgrade) {
    openingResumesExactly(1);
}
TEST(ResumeExactly, MediumOpeningResumedWithProjectilesBashWaveAndUpgrade) {
    openingResumesExactly(2);
}
TEST(ResumeExactly, HardOpeningResumedWithProjectilesBashWaveAndUpgrade) {
    openingResumesExactly(3);
}
TEST(ResumeExactly, EasyLongGameResumedAfterASplitAndTheLastWave) {
    longGameResumesExactly(1);
}
TEST(ResumeExactly, MediumLongGameResumedAfterASplitAndTheLastWave) {
    longGameResumesExactly(2);
}
TEST(ResumeExactly, HardLongGameResumedAfterASplitAndTheLastWave) {
    longGameResumesExactly(3);
}

} // namespace

#endif
