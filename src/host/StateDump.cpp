#include "host/StateDump.h"

#include <variant>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include "app/LoadingLayer.h"
#include "host/GameHost.h"
#include "host/JsonWriter.h"
#include "model/GameConfig.h"

namespace {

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
    for (const std::string& line : host.takePlatformLines()) {
        json.raw(line);
    }
    json.endArray();
}

} // namespace

std::string buildStateDump(GameHost& host) {
    JsonWriter json;
    json.beginObject();
    json.key("scene").value(host.sceneName());
    json.key("frame").value(static_cast<long long>(host.getFrameCount()));
    if (LoadingLayer::isConfigBuilt()) {
        GameConfig* config = GameConfig::getInstance();
        json.key("paused").value(config->isPause());
        json.key("settings").beginObject();
        json.key("sound").value(config->isSound());
        json.key("health").value(config->isHealth());
        json.endObject();
    }
    writeStore(json);
    writeSince(json, host);
    json.endObject();
    return json.str();
}
