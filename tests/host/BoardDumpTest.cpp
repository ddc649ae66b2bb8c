// The board's maps and wave queue as the driver's dump writes them: the text scripts read.

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "host/BoardDump.h"
#include "host/JsonWriter.h"

using namespace boardtest;

namespace {

// Checks the text that the map and wave queue writers put into a JsonWriter. Small helpers run one
// writer on a fresh JsonWriter and return its text, and numbersOf turns that text back into
// integers. The fixture tests compare those integers with a live board, cell by cell. The plain
// tests need no board: they use hand-made cells, queue entries and single numbers, and compare
// exact text, so spacing, commas and number formats are fixed as well as values.
std::string mapsText(const Board& board) {
    JsonWriter json;
    writeMaps(json, board);
    return json.str();
}

std::string queueText(const std::vector<WaveQueue>& queue) {
    JsonWriter json;
    writeWaveQueue(json, queue);
    return json.str();
}

// Numbers of a JSON text in order, ignoring its punctuation (enough for arrays of integers).
std::vector<long> numbersOf(const std::string& json) {
    std::vector<long> numbers;
    const char* p = json.c_str();
    while (*p) {
        // A decimal would come back as two numbers (0.25 as 0 and 25), so this suits integer
        // output. Digits inside a key would be counted too; the keys used here, maps and next,
        // have none.
        if (*p == '-' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            // strtol leaves end just past the number, so the scan goes on at the comma or bracket
            // after it: "[-1,0,0,1]" yields -1, 0, 0, 1.
            numbers.push_back(std::strtol(p, &end, 10));
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

// Adds nothing to BoardTest; it gives these tests their own suite name and keeps the inherited
// board and helpers.
class BoardDump : public BoardTest {};

} // namespace

TEST_F(BoardDump, BeforeTheFirstGameMapsAndQueueAreEmptyArrays) {
    EXPECT_EQ(mapsText(*board), "[]");
    EXPECT_EQ(queueText(board->getWaveQueue()), "[]");
}

TEST_F(BoardDump, ListsEveryCellOfEachMapInPlayInRowOrder) {
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(board->initGame(mode));
        // A tower and a creep make some cells differ from an empty map, so the comparison below
        // covers more than blank cells.
        ASSERT_NE(build(0, 6, 8), nullptr);
        ASSERT_NE(addGroundCreep(0, {12, 20}), nullptr);
        const std::string maps = mapsText(*board);
        ASSERT_EQ(maps.substr(0, 3), "[[[");
        const std::vector<long> numbers = numbersOf(maps);
        const int lines = board->getNumLines();
        // This has to be an ASSERT: the loops below index numbers up to this size without checking
        // again.
        ASSERT_EQ(numbers.size(), static_cast<size_t>(lines * ROWS * COLS * 4));
        size_t i = 0;
        for (int line = 0; line < lines; ++line) {
            MapCell** map = board->getMap(line);
            for (int r = 0; r < ROWS; ++r) {
                // The index i moves four numbers per cell and is not reset between rows or maps,
                // so it also proves the order: map, then row, then column.
                for (int c = 0; c < COLS; ++c, i += 4) {
                    ASSERT_EQ(numbers[i], map[r][c].value) << line << " " << r << " " << c;
                    ASSERT_EQ(numbers[i + 1], map[r][c].dir.row);
                    ASSERT_EQ(numbers[i + 2], map[r][c].dir.col);
                    ASSERT_EQ(numbers[i + 3], map[r][c].count);
                }
            }
        }
        // Spot checks that the fields sit where the dump says: a tower, a creep.
        EXPECT_EQ(numbers[(6 * COLS + 8) * 4], -1);
        // Cell (row 12, column 20) of the first map starts at (12 * COLS + 20) * 4, and offset 3
        // is its count, here the one creep.
        EXPECT_EQ(numbers[(12 * COLS + 20) * 4 + 3], 1);
    }
}

TEST(BoardDumpText, MapIsRowsOfCompactFourNumberCellsInsideTheDump) {
    std::vector<MapCell> cells(static_cast<size_t>(ROWS * COLS));
    cells[0] = MapCell{-2, {0, 0}, 0};
    cells[1] = MapCell{1, {-1, 1}, 3};
    cells[COLS] = MapCell{-1, {0, 0}, 0}; // the first cell of the second row
    cells.back() = MapCell{0, {1, -1}, 12};
    OwnedMap map(cells);
    JsonWriter json;
    // The map sits inside an object with another key after it, so brackets left open or a missing
    // comma after writeMap would show in the text.
    json.beginObject().key("maps");
    json.beginArray();
    writeMap(json, map.get());
    json.endArray();
    json.key("next").value(1).endObject();
    const std::string text = json.str();

    // The layout, whatever the numbers: the compact text rebuilt from the numbers read back.
    const std::vector<long> numbers = numbersOf(text);
    // Four numbers per cell, plus the 1 written under "next".
    ASSERT_EQ(numbers.size(), static_cast<size_t>(ROWS * COLS * 4 + 1));
    std::string compact = "{\"maps\":[[";
    for (int r = 0; r < ROWS; ++r) {
        compact += r == 0 ? "[" : ",[";
        for (int c = 0; c < COLS; ++c) {
            const long* n = &numbers[static_cast<size_t>((r * COLS + c) * 4)];
            compact += (c == 0 ? "[" : ",[") + std::to_string(n[0]) + "," + std::to_string(n[1]) + "," +
                       std::to_string(n[2]) + "," + std::to_string(n[3]) + "]";
        }
        compact += "]";
    }
    compact += "]],\"next\":1}";
    EXPECT_EQ(text, compact);
    // The rebuilt text takes its numbers from the output itself, so wrong values would pass there.
    // These fixed pieces check the values and that dir is written row first: {-1, 1} with count 3
    // gives [1,-1,1,3].
    EXPECT_TRUE(text.starts_with("{\"maps\":[[[[-2,0,0,0],[1,-1,1,3],[0,0,0,0],")) << text.substr(0, 60);
    EXPECT_NE(text.find("]],[[-1,0,0,0],[0,0,0,0]"), std::string::npos) << "the second row's first cell";
    EXPECT_TRUE(text.ends_with(",[0,0,0,0],[0,1,-1,12]]]],\"next\":1}")) << text.substr(text.size() - 60);
}

TEST(BoardDumpText, QueueTimesAreTheShortestDecimalsThatReadBack) {
    struct Case {
        float time;
        const char* text;
    } cases[] = {
        {0, "0"},
        {0.25f, "0.25"},
        {0.8f, "0.8"},
        {1.0f / 30, "0.033333335"},
        {0.63333344f, "0.63333344"},
        {1e-7f, "1e-07"},
        {123456792.0f, "123456792"}, // a whole number shorter than its exponent form
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WaveQueue entry(4, 7, c.time);
        // The constructor's third argument is the interval. The timer is set to the same number so
        // that both fields must print the same text.
        entry.timer = c.time;
        EXPECT_EQ(queueText({entry}), std::string("[{\"remaining\":4,\"wave\":7,\"timer\":") + c.text +
                                          ",\"interval\":" + c.text + "}]");
    }
}

TEST(BoardDumpText, QueueEntriesAreObjectsOldestFirst) {
    WaveQueue first(3, 0, 0.8f), second(9, 1, 1.5f);
    first.timer = 0.63333344f;
    second.timer = 0.43333334f;
    EXPECT_EQ(queueText({first, second}),
              "[{\"remaining\":3,\"wave\":0,\"timer\":0.63333344,\"interval\":0.8},"
              "{\"remaining\":9,\"wave\":1,\"timer\":0.43333334,\"interval\":1.5}]");
}

TEST(JsonWriterNumbers, EachNumberTypeKeepsItsFormat) {
    struct Case {
        const char* name;
        std::function<void(JsonWriter&)> write;
        const char* text;
    } cases[] = {
        {"int", [](JsonWriter& j) { j.value(-42); }, "-42"},
        {"long long", [](JsonWriter& j) { j.value(1234567890123LL); }, "1234567890123"},
        // The countdown's format: nine significant digits of the double.
        {"double of a float", [](JsonWriter& j) { j.value(static_cast<double>(0.8f)); }, "0.800000012"},
        {"double", [](JsonWriter& j) { j.value(29.7666855); }, "29.7666855"},
        {"float", [](JsonWriter& j) { j.value(0.8f); }, "0.8"},
        {"infinite double", [](JsonWriter& j) { j.value(std::numeric_limits<double>::infinity()); }, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonWriter json;
        json.beginArray();
        // Written twice so that the comma between two values is covered for each number type.
        c.write(json);
        c.write(json);
        json.endArray();
        EXPECT_EQ(json.str(), std::string("[") + c.text + "," + c.text + "]");
    }
}
