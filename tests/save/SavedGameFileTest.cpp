// The saved game's file keeper: on a folder where saving fails and then works again, at the end of
// a game whose file another game took over, and on a folder a killed save left temporary files in.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ByteStream.h"
#include "engine/Log.h"

#include "game/SavedGame.h"

namespace {

// Gives each test a folder of its own. mkdtemp writes the unique name over the six X in place, so
// the pattern must be a writable string and not a literal. A failure comes back as an empty
// string.
std::string makeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-savedgame-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// One keeper goes through failure, success and failure again, because whether a save logs depends
// on how the save before it went. A new keeper for each step would not show that.
TEST(SavedGameFile, AFailureThatLastsIsLoggedOnceAndTheSaveAfterItSaysSo) {
    const std::string folder = makeTempFolder();
    ASSERT_FALSE(folder.empty());
    // A non-empty folder where the file belongs: nothing can be renamed over it, even as root.
    const std::filesystem::path blocker = std::filesystem::path(folder) / SavedGame::FILE_NAME;
    std::filesystem::create_directories(blocker / "inside");
    eng::LogCapture::start();
    // Drops whatever was captured before the keeper exists, so the counts below start from zero.
    eng::LogCapture::take();
    {
        SavedGame saved(folder);
        EXPECT_FALSE(saved.write("one"));
        EXPECT_FALSE(saved.write("two"));
        // writeSoon hands back no result, so the outcome of the third save is read from flush. The
        // log is taken only after it, so a second failure line from this path would be counted
        // too.
        saved.writeSoon("three");
        EXPECT_FALSE(saved.flush()) << "every failed save still reports failure to its caller";
        std::vector<std::string> lines = eng::LogCapture::take();
        ASSERT_EQ(lines.size(), 1u) << "three failed saves, one line";
        // rfind with position 0 matches only at the start of the line; the reason that follows the
        // prefix may vary.
        EXPECT_EQ(lines[0].rfind("Saved game not written: ", 0), 0u) << lines[0];

        std::filesystem::remove_all(blocker);
        EXPECT_TRUE(saved.write("four"));
        EXPECT_EQ(eng::LogCapture::take(), std::vector<std::string>{"Saved game written again"});
        EXPECT_TRUE(saved.write("five"));
        EXPECT_TRUE(eng::LogCapture::take().empty()) << "good saves are quiet";

        // By now the name belongs to the regular file holding the fifth save, which must go before
        // a folder can be made there.
        std::filesystem::remove(blocker);
        std::filesystem::create_directories(blocker / "inside");
        EXPECT_FALSE(saved.write("six"));
        EXPECT_EQ(eng::LogCapture::take().size(), 1u) << "a new failure after a good save is told again";
    }
    eng::LogCapture::stop();
    std::filesystem::remove_all(folder);
}

// A missing file reads as an empty string, just like an empty one. Bytes are appended by count, so
// zero bytes inside a record survive.
std::string contents(const std::filesystem::path& path) {
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            bytes.append(chunk, n);
        }
        std::fclose(file);
    }
    return bytes;
}

void put(const std::filesystem::path& path, const std::string& bytes) {
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

TEST(SavedGameFile, AnEndedGameRemovesTheFileOnlyWhileItHoldsThatGame) {
    const std::string folder = makeTempFolder();
    const std::filesystem::path path = std::filesystem::path(folder) / SavedGame::FILE_NAME;
    {
        SavedGame saved(folder);
        // The id is set before the write so that the saved record belongs to game 41.
        saved.setGameId(41);
        ASSERT_TRUE(saved.write("game 41"));
        // Another game in its place (copied in by hand, or by a copy on a folder without locks).
        const std::string other = SavedGame::wrap("game 42", 42);
        // Written behind the keeper's back: it still has id 41 while the file now says 42.
        put(path, other);
        saved.remove();
        EXPECT_EQ(contents(path), other) << "not this game's file to delete";
        // These bytes are no record, so no id can be read from them to match 41, and the file has
        // to stay.
        put(path, "damage no one has looked at");
        saved.remove();
        EXPECT_TRUE(std::filesystem::exists(path));
        // Saving over the damage makes the file this game's again, so the same call that twice
        // left it alone now deletes it.
        ASSERT_TRUE(saved.write("game 41 again"));
        saved.remove();
        EXPECT_FALSE(std::filesystem::exists(path)) << "its own game goes";
    }
    std::filesystem::remove_all(folder);
}

TEST(SavedGameFile, RecordsOfBothLayoutsOpen) {
    SavedGame::Record record;
    std::string why;
    // The record points into the bytes: they outlive it.
    const std::string current = SavedGame::wrap("payload", 0x0102030405060708ULL);
    ASSERT_TRUE(SavedGame::unwrap(current, record, why)) << why;
    EXPECT_EQ(record.version, SavedGame::VERSION);
    EXPECT_EQ(record.gameId, 0x0102030405060708ULL);
    EXPECT_EQ(record.payload, "payload");
    // Version 1: magic, version, length, CRC of the payload, payload; no id.
    eng::ByteWriter old;
    for (char c : std::string("VELTSAVE")) {
        old.u8(static_cast<uint8_t>(c));
    }
    old.u32(1);
    // The length of "payload". With 8 bytes of magic and three 4-byte numbers, the payload starts
    // at byte 20.
    old.u32(7);
    old.u32(eng::crc32("payload"));
    const std::string layout1 = old.bytes() + "payload";
    ASSERT_TRUE(SavedGame::unwrap(layout1, record, why)) << why;
    EXPECT_EQ(record.version, 1u);
    // The same record held a non-zero id from the first unwrap, so this also shows that opening
    // the old layout resets it to 0.
    EXPECT_EQ(record.gameId, 0u);
    EXPECT_EQ(record.payload, "payload");
    // The id is covered by the checksum.
    std::string flipped = SavedGame::wrap("payload", 5);
    flipped[20] ^= 1;
    EXPECT_FALSE(SavedGame::unwrap(flipped, record, why));
    // The reason is checked as well, so a refusal on other grounds would not pass for the checksum
    // at work.
    EXPECT_EQ(why, "checksum mismatch");
}

TEST(SavedGameFile, TemporaryFilesOfKilledSavesGoWhenACopyTakesTheFolder) {
    const std::string folder = makeTempFolder();
    const std::filesystem::path dir(folder);
    const std::vector<std::string> leftovers = {"game.sav.tmp.123.0", "game.sav.tmp.99999.7"};
    // Each name misses the leftover pattern in one way: another base name, another suffix, or no
    // dot after "tmp".
    const std::vector<std::string> others = {"UserDefault.kv.tmp.5.0", "game.sav.rejected.1",
                                             "game.sav.tmpfile"};
    for (const std::string& name : leftovers) {
        put(dir / name, "half a save");
    }
    for (const std::string& name : others) {
        put(dir / name, "not a leftover of a save");
    }
    {
        // Constructing the keeper is the only step between the files being put there and the
        // checks, so the clean-up must happen in the constructor.
        SavedGame saved(folder);
        for (const std::string& name : leftovers) {
            EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
        }
        for (const std::string& name : others) {
            EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
