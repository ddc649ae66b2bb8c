// Feeds arbitrary bytes to the saved game's readers: the file's container, and the board's game
// record (the deep part: maps, queue, every entity and component), both as the whole input and as
// the board part of a container's payload. Besides not crashing, they keep their promises: a
// container that opens wraps again to the same bytes; a board record that is taken back writes a
// record that is taken back again to the same bytes; a refused one leaves the board empty as before
// its first game. The mutator mends a container's length and checksum after each mutation, so
// mutations of a whole saved game reach the record behind the checksum instead of stopping there.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/ByteStream.h"
#include "engine/Log.h"
#include "engine/Ref.h"

#include "board/Board.h"
#include "ecs/EntityManager.h"
#include "game/SavedGame.h"

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        eng::LogCapture::setQuiet(false);
        eng::log("save fuzzer: broken promise: %s", what);
        std::abort();
    }
}

Board* board() {
    static Board* made = [] {
        eng::LogCapture::start();
        eng::LogCapture::setQuiet(true);
        Board* b = Board::create([](int) {}, [] {});
        b->retain();
        eng::AutoreleasePool::getInstance().clear();
        return b;
    }();
    return made;
}

std::string recordOf(const Board& b) {
    eng::ByteWriter out;
    b.saveGame(out);
    return out.bytes();
}

// The board takes back the record at the start of bytes, and keeps its promises either way.
void takeBack(std::string_view bytes) {
    Board* b = board();
    eng::ByteReader in(bytes);
    b->restoreGame(in);
    if (in.ok()) {
        const std::string record = recordOf(*b);
        eng::ByteReader again(record);
        b->restoreGame(again);
        check(again.ok() && again.remaining() == 0, "a taken-back game writes a record that is refused");
        check(recordOf(*b) == record, "a taken-back game writes other bytes the second time");
    } else {
        check(!in.error().empty(), "a refused record gives no reason");
        check(b->getMode() == 0 && b->getLevel() == 0 && b->getEntityManager()->getSlotCount() == 0 &&
                  b->getMap(0) == nullptr,
              "a refused record leaves a game behind");
    }
}

void putU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    SavedGame::Record record;
    std::string why;
    const bool opened = SavedGame::unwrap(bytes, record, why);
    if (opened) {
        check(record.version != SavedGame::VERSION || SavedGame::wrap(record.payload, record.gameId) == bytes,
              "an opened container wraps to other bytes");
    } else {
        check(!why.empty(), "a refused container gives no reason");
    }

    takeBack(bytes);
    if (opened) {
        // The game layer's own fields come first; the board's record follows them.
        eng::ByteReader head(record.payload);
        for (int i = 0; i < 6; ++i) {
            (void)head.u32(); // mode, countdown, lives, gold, score, selected tower
        }
        (void)head.text(64);
        (void)head.text(64);
        (void)head.boolean();
        (void)head.boolean();
        if (head.ok()) {
            takeBack(record.payload.substr(head.position()));
        }
    }
    eng::LogCapture::take();
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int /*seed*/) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    // Header: magic, version, length, CRC; from version 2 an id follows, under the CRC too.
    constexpr size_t HEADER = 20;
    if (size < HEADER || std::memcmp(data, "VELTSAVE", 8) != 0) {
        return size;
    }
    const uint32_t version = static_cast<uint32_t>(data[8]) | static_cast<uint32_t>(data[9]) << 8 |
                             static_cast<uint32_t>(data[10]) << 16 | static_cast<uint32_t>(data[11]) << 24;
    const size_t id = version >= 2 ? 8 : 0;
    if (size < HEADER + id) {
        return size;
    }
    putU32(data + 12, static_cast<uint32_t>(size - HEADER - id));
    putU32(data + 16,
           eng::crc32(std::string_view(reinterpret_cast<const char*>(data) + HEADER, size - HEADER)));
    return size;
}
