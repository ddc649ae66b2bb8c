/*
 * Assembles a snapshot by going from the running scene to its game layer and board, writing each
 * part into one JsonWriter in turn. Scene name and frame number come first, then settings and game
 * state if they exist, then the stored values and what was recorded since the last dump. The call
 * is not a pure read: writeSince takes the recorded sounds, log lines and platform lines, so a
 * second dump straight afterwards does not repeat them.
 */
#include "host/StateDump.h"

#include <variant>

#include "engine/AudioEngine.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Scene.h"

#include "app/GameScene.h"
#include "app/LoadingLayer.h"
#include "board/Board.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/WinLoseInfo.h"
#include "ecs/EntityDump.h"
#include "game/GameLayer.h"
#include "host/BoardDump.h"
#include "host/GameHost.h"
#include "host/JsonWriter.h"
#include "model/GameConfig.h"
#include "panels/EnemyInfo.h"
#include "panels/TowerInfo.h"

namespace {

// Stored names become JSON keys directly. A value that is not a bool is taken as an int, and
// std::get throws if it holds another type, so a new stored type needs its own branch here.
void writeStore(JsonWriter& json) {
    json.key("store").beginObject();
    for (const auto& [name, value] : eng::UserDefault::getInstance().getAll()) {
        json.key(name);
        if (const bool* b = std::get_if<bool>(&value)) {
            json.value(*b);
        } else {
            json.value(std::get<int>(value));
        }
    }
    json.endObject();
}

void writeSince(JsonWriter& json, GameHost& host) {
    json.key("sounds").beginArray();
    // Without a recorder the array is still written, just empty, so a reader of the dump can rely
    // on the key being there.
    if (eng::RecordingAudioBackend* recorder = eng::AudioEngine::getInstance().getRecorder()) {
        for (const std::string& name : recorder->takePlayed()) {
            json.value(name);
        }
    }
    json.endArray();
    json.key("log").beginArray();
    for (const std::string& line : eng::LogCapture::take()) {
        json.value(line);
    }
    json.endArray();
    json.key("platform").beginArray();
    // The log array is already closed at this point, so a message logged while these lines are
    // fetched cannot appear in this dump's log.
    for (const std::string& line : host.takePlatformLines()) {
        // Inserted unquoted as nested objects, so each line must already be valid JSON;
        // PlatformLog::isJsonObject is the test for that.
        json.raw(line);
    }
    json.endArray();
}

// Gives null when there is no scene, no child named "gamelayer", or that child is not a GameScene;
// dynamic_cast passes a null pointer through. buildStateDump then leaves out the game fields.
GameLayer* runningGameLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    auto* gameScene =
        scene != nullptr ? dynamic_cast<GameScene*>(scene->getChildByName("gamelayer")) : nullptr;
    return gameScene != nullptr ? gameScene->getGameLayer() : nullptr;
}

// The information area's one panel, if any.
void writePanel(JsonWriter& json, const GameLayer& layer) {
    const auto& children = layer.getInfoLayer()->getChildren();
    if (children.empty()) {
        // With no panel the key is present with null, unlike the game fields, which are missing
        // altogether when there is no game layer.
        json.key("panel").null();
        return;
    }
    // Only the first child is reported, which relies on the information area holding one panel at
    // a time.
    eng::Node* panel = children.front();
    json.key("panel").beginObject();
    if (auto* tower = dynamic_cast<TowerInfo*>(panel)) {
        json.key("class").value("TowerInfo");
        json.key("title").value(tower->getTitleText());
        json.key("state").value(tower->getState());
    } else if (auto* enemy = dynamic_cast<EnemyInfo*>(panel)) {
        json.key("class").value("EnemyInfo");
        json.key("title").value(enemy->getTitleText());
    } else if (auto* summary = dynamic_cast<WinLoseInfo*>(panel)) {
        json.key("class").value("WinLoseInfo");
        // A summary whose title label does not exist is written with an empty title instead of
        // being dereferenced.
        json.key("title").value(summary->getTitle() != nullptr ? summary->getTitle()->getString() : "");
    } else {
        // A panel of another type is identified by its node name and gets no title, so a new panel
        // class needs a branch above to report more.
        json.key("class").value(panel->getName());
    }
    json.endObject();
}

// Writes its keys into the object buildStateDump has open, so it neither begins nor ends one. The
// layer must already have its board, because level, entities, maps and wave queue are read through
// it.
void writeGame(JsonWriter& json, const GameLayer& layer) {
    Board* board = layer.getBoard();
    json.key("restored").value(layer.getIsRestored());
    json.key("mode").value(layer.getMode());
    json.key("lives").value(layer.getLives());
    json.key("gold").value(layer.getGold());
    json.key("score").value(layer.getScore());
    json.key("level").value(board->getLevel());
    json.key("countdown").value(static_cast<double>(layer.getCountdown()));
    json.key("touchState").value(layer.getTouchState());
    json.key("entitySelected").value(layer.getEntitySelected());
    json.key("weaponSelected").value(layer.getWeaponSelected());
    json.key("isClosed").value(layer.getIsClosed());
    // Repeats names such as gold and countdown, but as the text on the screen; the nested object
    // keeps them apart from the values above, and a test can compare the two.
    json.key("labels").beginObject();
    json.key("countdown").value(layer.getCountdownText());
    json.key("lives").value(layer.getLivesText());
    json.key("gold").value(layer.getGoldText());
    json.key("level").value(layer.getLevelText());
    json.key("score").value(layer.getScoreText());
    json.key("nextLevel").value(layer.getNextLevelText());
    json.key("sellHint").value(layer.getSellHintText());
    json.key("sold").value(layer.getSoldText());
    json.endObject();
    writePanel(json, layer);
    json.key("dialogs").beginArray();
    for (const std::string& name : openDialogNames(&layer)) {
        json.value(name);
    }
    json.endArray();
    // The entity dumps come back as finished JSON text, so they go in raw; value() would write
    // them as quoted strings.
    json.key("towers").raw(dumpTowersJson(*board->getEntityManager()));
    json.key("creeps").raw(dumpCreepsJson(*board->getEntityManager()));
    // key() returns the writer, so these helpers receive it with the key written and must supply
    // exactly one value each.
    writeMaps(json.key("maps"), *board);
    writeWaveQueue(json.key("waveQueue"), board->getWaveQueue());
}

} // namespace

std::string buildStateDump(GameHost& host) {
    JsonWriter json;
    json.beginObject();
    json.key("scene").value(host.sceneName());
    json.key("frame").value(static_cast<long long>(host.getFrameCount()));
    // The check comes before getInstance, so a dump taken during loading does not ask for the
    // config and has neither "paused" nor "settings".
    if (LoadingLayer::isConfigBuilt()) {
        GameConfig* config = GameConfig::getInstance();
        json.key("paused").value(config->isPause());
        json.key("settings").beginObject();
        json.key("sound").value(config->isSound());
        json.key("health").value(config->isHealth());
        json.endObject();
    }
    if (GameLayer* layer = runningGameLayer()) {
        writeGame(json, *layer);
    }
    writeStore(json);
    writeSince(json, host);
    json.endObject();
    return json.str();
}
