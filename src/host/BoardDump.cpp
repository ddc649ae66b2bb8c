/*
 * Writes the board's grid maps and its wave queue as JSON through the caller's writer; each
 * function emits one complete array, which is how writeMaps can nest the output of writeMap.
 */
#include "host/BoardDump.h"

#include "board/Board.h"
#include "host/JsonWriter.h"
#include "model/GridMap.h"
#include "model/MapCell.h"
#include "model/WaveQueue.h"

void writeMaps(JsonWriter& json, const Board& board) {
    json.beginArray();
    for (int line = 0; line < board.getNumLines(); ++line) {
        if (MapCell** map = board.getMap(line)) {
            writeMap(json, map);
        }
    }
    json.endArray();
}

void writeMap(JsonWriter& json, MapCell* const* map) {
    json.beginArray();
    for (int row = 0; row < GridMap::ROWS; ++row) {
        json.beginArray();
        for (int col = 0; col < GridMap::COLS; ++col) {
            const MapCell& cell = map[row][col];
            json.beginArray()
                .value(cell.value)
                .value(cell.dir.row)
                .value(cell.dir.col)
                .value(cell.count)
                .endArray();
        }
        json.endArray();
    }
    json.endArray();
}

void writeWaveQueue(JsonWriter& json, const std::vector<WaveQueue>& queue) {
    json.beginArray();
    // Entries keep the vector's order, and an empty queue gives [].
    for (const WaveQueue& entry : queue) {
        json.beginObject();
        json.key("remaining").value(entry.remaining);
        json.key("wave").value(entry.wave);
        json.key("timer").value(entry.timer);
        json.key("interval").value(entry.interval);
        json.endObject();
    }
    json.endArray();
}
