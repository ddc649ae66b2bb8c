// When a game is won: only once every wave has been queued and released and the last creep is
// gone, whether it was killed, escaped with the last creep, or left in a frame where no callback
// could see it was the last.

#include <set>

#include <gtest/gtest.h>

#include "engine/Sprite.h"

#include "GameScreen.h"
#include "dialogs/PopupWinLose.h"

using gametest::GameScreen;
using gametest::screen;

namespace {

// Queues waves with the Next Level button until `level` waves are queued (the game running).
void queueUpTo(GameScreen& game, int level) {
    while (game.board()->getLevel() < level) {
        game.nextLevel();
    }
}

// Runs frames, killing every creep not in keep as soon as it appears, until the board has
// released every queued creep and only the kept ones are left. The kept creeps are parked
// (speed 0) so that they cannot escape meanwhile.
void drainKeeping(GameScreen& game, std::set<int>& keep, size_t keepCount, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
        for (Entity* creep : game.creeps()) {
            auto* move = creep->getComponent<MoveComponent>();
            auto* health = creep->getComponent<HealthComponent>();
            if (keep.size() < keepCount && move != nullptr && health != nullptr && health->getCurrent() > 0) {
                keep.insert(creep->getID());
            }
            if (keep.count(creep->getID()) != 0 && move != nullptr) {
                move->setSpeed(0);
            }
        }
        game.killCreepsExcept(keep);
        game.frames(1);
        if (game.board()->hasNothingToRelease() && game.creeps().size() == keep.size()) {
            return;
        }
    }
    ADD_FAILURE() << "the waves did not drain";
}

PopupWinLose* resultDialog(GameScreen& game) {
    for (eng::Node* child : game.layer()->getChildren()) {
        if (auto* popup = dynamic_cast<PopupWinLose*>(child)) {
            return popup;
        }
    }
    return nullptr;
}

int countResults(GameScreen& game) {
    int n = 0;
    for (const std::string& name : game.dialogs()) {
        n += name == "PopupWinLose";
    }
    return n;
}

} // namespace

TEST(GameEnd, KillingTheLastCreepWhileTheLastWaveIsStillToComeDoesNotWin) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    game.play();
    GameLayer* layer = game.layer();
    queueUpTo(game, 49);
    std::set<int> keep;
    drainKeeping(game, keep, 1);
    ASSERT_EQ(game.creeps().size(), 1u);

    // The last wave is queued; its first creep comes one interval (0.8 s) later.
    game.nextLevel();
    ASSERT_EQ(game.board()->getLevel(), GameConfig::getInstance()->getWaveSize());
    ASSERT_FALSE(game.board()->hasNothingToRelease());
    game.killCreepsExcept({});
    game.frames(1);
    EXPECT_TRUE(game.creeps().empty());
    EXPECT_EQ(countResults(game), 0) << "a whole wave is still to be fought";
    EXPECT_FALSE(GameConfig::getInstance()->isPause());
    game.frames(30);
    EXPECT_FALSE(game.creeps().empty()) << "the last wave comes";
    EXPECT_EQ(countResults(game), 0);

    // Once it has all been released, killing its last creep wins.
    keep.clear();
    drainKeeping(game, keep, 1);
    ASSERT_EQ(game.creeps().size(), 1u);
    EXPECT_EQ(countResults(game), 0);
    game.killCreepsExcept({});
    game.frames(1);
    ASSERT_EQ(countResults(game), 1);
    ASSERT_NE(resultDialog(game), nullptr);
    EXPECT_TRUE(resultDialog(game)->isWin());
    EXPECT_EQ(resultDialog(game)->getScore(), layer->getScore());
    EXPECT_TRUE(GameConfig::getInstance()->isPause());
}

TEST(GameEnd, TwoCreepsEscapingInTheSameLastFrameWinOnTheNextFrame) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    game.play();
    GameLayer* layer = game.layer();
    queueUpTo(game, 50);
    std::set<int> keep;
    drainKeeping(game, keep, 2);
    ASSERT_EQ(game.creeps().size(), 2u);
    int lives = layer->getLives();
    ASSERT_GT(lives, 2);

    // Both stand where they are heading for, past the exit: both leave in the next move step,
    // each seeing the other still registered.
    for (Entity* creep : game.creeps()) {
        auto* move = creep->getComponent<MoveComponent>();
        move->setState(MOVE_LEAVING);
        move->setPosTarget(creep->getComponent<RenderComponent>()->getSprite()->getPosition());
    }
    game.frames(1);
    EXPECT_EQ(layer->getLives(), lives - 2);
    EXPECT_TRUE(game.creeps().empty());
    EXPECT_EQ(countResults(game), 0) << "no callback saw the last creep";

    game.frames(1);
    ASSERT_EQ(countResults(game), 1);
    EXPECT_TRUE(resultDialog(game)->isWin());
    EXPECT_TRUE(GameConfig::getInstance()->isPause());
    game.frames(30);
    EXPECT_EQ(countResults(game), 1) << "one result per game";
}

TEST(GameEnd, EscapingWithTheLastCreepStillWinsWhileLivesRemain) {
    VELTRANE_START_HOST(app, screen(480, 320));
    GameScreen game(app);
    ASSERT_TRUE(game.open());
    game.chooseMode(1);
    game.play();
    queueUpTo(game, 50);
    std::set<int> keep;
    drainKeeping(game, keep, 1);
    ASSERT_EQ(game.creeps().size(), 1u);
    Entity* creep = game.creeps().front();
    auto* move = creep->getComponent<MoveComponent>();
    move->setState(MOVE_LEAVING);
    move->setPosTarget(creep->getComponent<RenderComponent>()->getSprite()->getPosition());
    game.frames(1);
    ASSERT_EQ(countResults(game), 1) << "the escape callback saw the last creep";
    EXPECT_TRUE(resultDialog(game)->isWin());
}
