// Saved games written by the desktop and the browser builds (tests/data/saved_games.txt, both
// layouts) come back in this build with their counters and the same next draws of the random
// generator, and a record of the current layout is written again byte for byte: a game saved by
// one build goes on the same way in any other, whatever its C++ library.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ByteStream.h"
#include "engine/Director.h"
#include "engine/Random.h"

#include "game/GameLayer.h"
#include "game/SavedGame.h"
#include "support/TestHost.h"

namespace {

struct Vector {
    std::string what;
    uint32_t version = 0;
    std::string counters; // "mode=M lives=L gold=G score=S"
    std::string draws;    // "a,b,c"
    std::string bytes;
};

std::vector<Vector> loadVectors() {
    std::vector<Vector> vectors;
    std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "data" /
                     "saved_games.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string f; std::getline(split, f, '\t');) {
            fields.push_back(f);
        }
        if (fields.size() != 5 || fields[4].size() % 2 != 0) {
            ADD_FAILURE() << "a line that is not a vector: " << line.substr(0, 80);
            continue;
        }
        Vector v{fields[0], static_cast<uint32_t>(std::stoul(fields[1])), fields[2], fields[3], {}};
        for (size_t i = 0; i < fields[4].size(); i += 2) {
            v.bytes.push_back(static_cast<char>(std::stoi(fields[4].substr(i, 2), nullptr, 16)));
        }
        vectors.push_back(v);
    }
    return vectors;
}

TEST(SavedGameVectors, RecordsOfTheDesktopAndBrowserBuildsComeBackAndGoOnTheSameWay) {
    const std::vector<Vector> vectors = loadVectors();
    ASSERT_GE(vectors.size(), 2u);
    TestHost::Settings settings;
    settings.width = 1920;
    settings.height = 1080;
    VELTRANE_START_HOST(app, settings);
    eng::Director::getInstance()->setRenderingEnabled(false);
    ASSERT_TRUE(app.untilGame());
    GameLayer* layer = app.host().getGameLayer();
    ASSERT_NE(layer, nullptr);
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.what);
        SavedGame::Record record;
        std::string why;
        ASSERT_TRUE(SavedGame::unwrap(v.bytes, record, why)) << why;
        EXPECT_EQ(record.version, v.version);
        ASSERT_TRUE(layer->decodeGame(record.payload, record.version, why)) << why;
        std::ostringstream counters;
        counters << "mode=" << layer->getMode() << " lives=" << layer->getLives()
                 << " gold=" << layer->getGold() << " score=" << layer->getScore();
        EXPECT_EQ(counters.str(), v.counters);
        if (record.version == SavedGame::VERSION) {
            eng::ByteWriter again;
            layer->encodeGame(again);
            EXPECT_TRUE(again.bytes() == record.payload) << "written again byte for byte";
        }
        std::ostringstream draws;
        for (int i = 0; i < 3; ++i) {
            draws << (i > 0 ? "," : "") << static_cast<long>(eng::rand01() * 16777216.0f);
        }
        EXPECT_EQ(draws.str(), v.draws);
    }
}

} // namespace
