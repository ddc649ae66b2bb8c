/*
 * Flattens an autoplay run's counters and timings into a single JSON object, writing each key
 * immediately before its value.
 */
#include "host/AutoplaySummary.h"

#include "host/JsonWriter.h"

std::string autoplaySummaryJson(const AutoPlayer::Summary& s) {
    JsonWriter json;
    json.beginObject();
    json.key("result").value(s.result);
    json.key("mode").value(s.mode);
    json.key("score").value(s.score);
    json.key("level").value(s.level);
    json.key("lives").value(s.lives);
    // Cast to long long so value() gets a fixed integer type.
    json.key("frames").value(static_cast<long long>(s.frames));
    json.key("seconds").value(s.seconds);
    json.key("wallSeconds").value(s.wallSeconds);
    json.key("playerSeconds").value(s.playerSeconds);
    json.endObject();
    return json.str();
}
