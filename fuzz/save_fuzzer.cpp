// Feeds arbitrary bytes to the saved game's readers: the file's container, and the board's game
// record (the deep part: maps, queue, every entity and component). Besides not crashing, they keep
// their promises: a container that opens wraps again to the same bytes; a board record that is
// taken back writes a record that is taken back again to the same bytes; a refused one leaves the
// board empty as before its first game.

#include <cstdint>
#include <cstdlib>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    SavedGame::Record record;
    std::string why;
    if (SavedGame::unwrap(bytes, record, why)) {
        check(record.version != SavedGame::VERSION || SavedGame::wrap(record.payload, record.gameId) == bytes,
              "an opened container wraps to other bytes");
    } else {
        check(!why.empty(), "a refused container gives no reason");
    }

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
    eng::LogCapture::take();
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
