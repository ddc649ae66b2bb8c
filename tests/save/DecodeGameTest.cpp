// The game layer takes back exactly the game it wrote, and refuses a record of a game it could
// not have reached, leaving an empty board and the random generator as they were: never a
// half-restored game, never a crash.

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ByteStream.h"
#include "engine/Director.h"
#include "engine/Random.h"

#include "SaveSupport.h"
#include "board/Board.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/GunComponent.h"
#include "ecs/MoveComponent.h"
#include "ecs/SlowComponent.h"
#include "game/GameLayer.h"
#include "host/HeadlessDriver.h"
#include "host/StateDump.h"
#include "support/TestHost.h"

namespace {

using namespace savetest;

// A Medium game (two maps) with three towers, creeps on the board and a gun aiming.
GameLayer* playSomeGame(TestHost& app) {
    // The driver only lives for this call; the game it played stays in the host, which is why the
    // layer can be returned.
    HeadlessDriver driver(app.host());
    // The fixed step of a thirtieth of a second makes the 240 frames at the end of the script
    // eight seconds of play.
    std::string script = "dt 0.0333333351\nuntil-game\n";
    for (int i = 0; i < 4; ++i) {
        script += std::string("tap ") + HELP_NEXT + "\n";
    }
    script += std::string("frames 1\ntap ") + chooserButton(2) + "\nframes 1\n";
    // Each row is a palette button followed by the two board coordinates where that tower is
    // placed.
    const int towers[][3] = {{0, 9, 4}, {1, 16, 4}, {5, 9, 7}};
    for (const auto& t : towers) {
        script += std::string("tap ") + paletteButton(t[0]) + "\ntap " + boardPoint(t[1], t[2]) + "\n";
    }
    script += std::string("tap ") + PLAY + "\nframes 240\n";
    std::istringstream in(script);
    std::string error;
    // A failed script is reported but does not end the function, which has to return a value;
    // callers check the layer for null themselves.
    EXPECT_TRUE(driver.runScript(in, error)) << error;
    return app.host().getGameLayer();
}

std::string encode(const GameLayer& layer) {
    eng::ByteWriter out;
    layer.encodeGame(out);
    return out.bytes();
}

EntityManager& entitiesOf(GameLayer& layer) {
    return *layer.getBoard()->getEntityManager();
}

// Gives the component of the first entity that has one, or null if none does. The entity list can
// hold empty slots, so each entry is checked before use.
template <typename T> T* first(GameLayer& layer) {
    for (Entity* e : entitiesOf(layer).getAllEntity()) {
        if (T* c = e ? e->getComponent<T>() : nullptr) {
            return c;
        }
    }
    return nullptr;
}

TEST(DecodeGame, TakesBackTheGameItWroteToTheLastBit) {
    VELTRANE_START_HOST(app);
    eng::Director::getInstance()->setRenderingEnabled(false);
    GameLayer* layer = playSomeGame(app);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(first<MoveComponent>(*layer), nullptr) << "the game has walking creeps";
    // Bytes, dump and generator state are taken with no frame in between, so all three describe
    // the same instant.
    const std::string saved = encode(*layer);
    const std::string dump = comparable(buildStateDump(app.host()));
    const std::string random = eng::randomState();

    // Another game in between, so nothing of the first survives by chance.
    HeadlessDriver driver(app.host());
    std::istringstream more("frames 200\n");
    std::string error;
    ASSERT_TRUE(driver.runScript(more, error));
    // Without a visible change here, a decodeGame that did nothing at all could pass the checks
    // below.
    ASSERT_NE(comparable(buildStateDump(app.host())), dump);

    std::string why;
    ASSERT_TRUE(layer->decodeGame(saved, why)) << why;
    EXPECT_EQ(encode(*layer), saved) << "the restored game writes the same bytes";
    EXPECT_EQ(eng::randomState(), random);
    // Restored games wait behind the pause menu, so compare with the game as it was but paused.
    std::string restoredDump = comparable(buildStateDump(app.host()));
    // The saved game was running and the restored one is paused, so the dumps are compared field
    // by field and not as a whole.
    EXPECT_EQ(field(restoredDump, "paused"), "true");
    EXPECT_EQ(field(restoredDump, "towers"), field(dump, "towers"));
    EXPECT_EQ(field(restoredDump, "creeps"), field(dump, "creeps"));
    EXPECT_EQ(field(restoredDump, "maps"), field(dump, "maps"));
    EXPECT_EQ(field(restoredDump, "waveQueue"), field(dump, "waveQueue"));
    EXPECT_EQ(field(restoredDump, "labels"), field(dump, "labels"));
    for (const char* name : {"mode", "lives", "gold", "score", "level", "countdown", "weaponSelected"}) {
        EXPECT_EQ(field(restoredDump, name), field(dump, name)) << name;
    }
}

struct Damage {
    const char* name;
    std::function<void(GameLayer&)> apply;
    const char* reason; // part of the refusal's text
};

TEST(DecodeGame, RefusesAGameItCouldNotHaveReachedAndLeavesAnEmptyBoard) {
    VELTRANE_START_HOST(app);
    eng::Director::getInstance()->setRenderingEnabled(false);
    GameLayer* layer = playSomeGame(app);
    ASSERT_NE(layer, nullptr);
    const std::string good = encode(*layer);

    auto map = [](GameLayer& l, int line) { return l.getBoard()->getMap(line); };
    // The wave still releasing creeps; the record is made from it, so it is changed in place.
    auto queue = [](GameLayer& l) -> WaveQueue& {
        auto& entries = const_cast<std::vector<WaveQueue>&>(l.getBoard()->getWaveQueue());
        EXPECT_FALSE(entries.empty());
        // Gives the lambda something lasting to refer to when the queue is empty, so the test
        // reports the failure instead of reading a missing entry.
        static WaveQueue none;
        return entries.empty() ? none : entries.front();
    };
    // Each row changes the live game in one way, and the record is then written from that game.
    // The lambdas marked [&] use map and queue above, which outlive the list.
    const std::vector<Damage> damages = {
        {"tower off the grid", [](GameLayer& l) { entitiesOf(l).createTower(0, eng::Vec2(0, 0), 0, 0); },
         "off the grid"},
        {"tower on open cells",
         [](GameLayer& l) { entitiesOf(l).createTower(2, eng::Vec2(450, 450), 5, 20); },
         "tower cells differ"},
        {"gun aiming at an id out of range", [](GameLayer& l) { first<GunComponent>(l)->setEidTarget(5000); },
         "target id out of range"},
        {"gun aiming at a tower",
         [](GameLayer& l) { first<GunComponent>(l)->setEidTarget(0); }, // id 0 is the first tower
         "target id out of range"},
        {"entry route through a wall", [&](GameLayer& l) { map(l, 0)[12][1].dir = PointInt(0, -1); },
         "through a wall"},
        {"route that stops in the maze", [&](GameLayer& l) { map(l, 1)[24][14].dir = PointInt(0, 0); },
         "ends inside the maze"},
        {"route that turns in a circle",
         [&](GameLayer& l) {
             // Cell [12][1] now leads to [12][2], and that one leads straight back, so a walker
             // would go between the two for ever.
             map(l, 0)[12][1].dir = PointInt(0, 1);
             map(l, 0)[12][2].dir = PointInt(0, -1);
         },
         "never reaches an exit"},
        {"creeps counted where none walks", [&](GameLayer& l) { map(l, 0)[20][20].count += 1; },
         "creep counts differ"},
        {"wall opened", [&](GameLayer& l) { map(l, 1)[5][0].value = 0; }, "walls differ"},
        {"slow beyond a whole", [](GameLayer& l) { first<SlowComponent>(l)->setSlow(150); }, "slow"},
        {"more creeps to release than the wave has", [&](GameLayer& l) { queue(l).remaining = INT32_MAX; },
         "more creeps left to release"},
        {"a release pace of no wave", [&](GameLayer& l) { queue(l).interval = 1e-30f; }, "release interval"},
        {"a release timer past its interval", [&](GameLayer& l) { queue(l).timer = 1e30f; }, "release timer"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::string why;
        // The refusal in the round before left the board empty, so the good game is loaded again.
        // This also keeps the damages from adding up, and each record has just one fault.
        ASSERT_TRUE(layer->decodeGame(good, why)) << why;
        damage.apply(*layer);
        const std::string bad = encode(*layer);
        // Read after the good game was loaded, because loading it sets the generator too; only the
        // refused load lies between this and the comparison.
        const std::string random = eng::randomState();
        ASSERT_FALSE(layer->decodeGame(bad, why));
        // The text must name the expected reason; otherwise a record refused by some other check
        // would pass for this one.
        EXPECT_NE(why.find(damage.reason), std::string::npos) << why;
        // Mode and level at 0, no entity slots and no map together show that nothing of the good
        // game loaded in this round is left.
        EXPECT_EQ(layer->getBoard()->getMode(), 0);
        EXPECT_EQ(layer->getBoard()->getLevel(), 0);
        EXPECT_EQ(entitiesOf(*layer).getSlotCount(), 0u);
        EXPECT_EQ(layer->getBoard()->getMap(0), nullptr);
        EXPECT_EQ(eng::randomState(), random) << "a refused game leaves the generator as it was";
    }
}

TEST(DecodeGame, RefusesEveryCutAndAnyTrailingByte) {
    VELTRANE_START_HOST(app);
    eng::Director::getInstance()->setRenderingEnabled(false);
    GameLayer* layer = playSomeGame(app);
    ASSERT_NE(layer, nullptr);
    const std::string good = encode(*layer);
    std::string why;
    // Every length in the counters and the first entity, then a spread over the rest.
    for (size_t length = 0; length < good.size(); length += length < 400 ? 1 : 61) {
        // The length stays below the full size, so each piece lacks at least one byte. It goes up
        // one at a time to 400, then on to 461, 522 and so forth.
        ASSERT_FALSE(layer->decodeGame(std::string_view(good).substr(0, length), why)) << length;
        ASSERT_FALSE(why.empty());
    }
    // The whole game can be read here and one zero byte remains, so the refusal has to come from
    // the check for leftovers, as the exact text below confirms.
    ASSERT_FALSE(layer->decodeGame(good + '\0', why));
    EXPECT_EQ(why, "bytes after the end of the game");
    // The same layer must still accept the complete record after all those refusals, which also
    // shows that the cuts failed for their length and not for a fault in the record.
    ASSERT_TRUE(layer->decodeGame(good, why)) << why;
}

} // namespace
