#pragma once
// The game in progress on disk: one file in the data folder, replaced whole in one step by
// engine/AtomicFile, in a versioned format with a checksum. The game layer owns one and writes
// its own state as the payload; this class only keeps the file: read, write, remove, set aside.
// Saves during play go to a writer thread of its own, so a frame pays for the record, not for
// the disk.
//
// One running copy of the game owns the file: the first SavedGame of a folder in a process takes
// an exclusive lock (FILE_NAME + LOCK_SUFFIX) and keeps it while any SavedGame of that folder
// lives in the process. A copy that cannot have it, and a copy that met a file it could not read
// (a folder, a FIFO, a read error), neither reads, writes nor removes the file.
//
// File layout, little-endian: "VELTSAVE", version (u32), payload length (u32), CRC-32 (u32), then
// from version 2 on the game's id (u64) before the payload, the CRC covering id and payload.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

class SavedGame {
  public:
    static constexpr const char* FILE_NAME = "game.sav";
    static constexpr const char* LOCK_SUFFIX = ".lock";
    // A file that could not be taken back is renamed to FILE_NAME + this + a number, one above
    // the highest there; the oldest go once more than MAX_REJECTED are kept.
    static constexpr const char* REJECTED_SUFFIX = ".rejected.";
    static constexpr int MAX_REJECTED = 20;
    // Bumped whenever the payload's layout changes. Version 1 (no id, the random state as the
    // C++ library's text) is still read; any other version is set aside.
    static constexpr uint32_t VERSION = 2;
    static constexpr uint32_t OLDEST_VERSION = 1;

    explicit SavedGame(std::string folder);
    // Waits for the save handed over last, then stops the writer.
    ~SavedGame();
    SavedGame(const SavedGame&) = delete;
    SavedGame& operator=(const SavedGame&) = delete;

    // What a file holds once opened: the layout's version, the game's id (0 before version 2)
    // and the payload.
    struct Record {
        uint32_t version = 0;
        uint64_t gameId = 0;
        std::string_view payload;
    };
    // payload in the current layout, under gameId.
    static std::string wrap(std::string_view payload, uint64_t gameId = 0);
    // The record in bytes that wrap (or an older build) made; false with the reason (not a saved
    // game, another version, cut short or too long, checksum mismatch) otherwise.
    [[nodiscard]] static bool unwrap(std::string_view bytes, Record& record, std::string& why);

    enum class Read { MISSING, FOUND, REFUSED, UNREADABLE };
    // The whole file into bytes. MISSING when there is none; REFUSED (why says how) when its bytes
    // cannot be a saved game (larger than any); UNREADABLE when it cannot be opened or read, or is
    // no regular file: this SavedGame then leaves it alone for good, said once in the log.
    Read read(std::string& bytes, std::string& why);

    // Whether this copy may read and replace the file: it holds the lock and met no file it
    // could not read. Said once in the log when it does not.
    bool isOwned() const { return owned; }

    // The game the next writes are of: a new id for a new game, the file's for a game taken back.
    void setGameId(uint64_t id) { gameId = id; }
    uint64_t getGameId() const { return gameId; }
    // An id for a new game, unlike any other copy's (not drawn from the game's generator, whose
    // draws a seeded run replays).
    static uint64_t newGameId();

    // Replaces the file with wrap(payload) and returns once it is on disk; false when it could
    // not. A failure is logged once while saves keep failing; the first good save after it says
    // so in one line. Nothing is written, and false returned, when this copy does not own it.
    bool write(std::string_view payload);
    // Hands payload to the writer thread and returns at once; a payload not yet started is
    // replaced by a later one (only the newest game matters). A failure is logged by the next call.
    void writeSoon(std::string payload);
    // Returns once everything handed over is on disk or has failed; false after a failure.
    bool flush();
    // Deletes the file when it still holds this game (a finished game); a save handed over before
    // is dropped or waited for, so it cannot bring the file back. A file holding another game, or
    // one that cannot be read, stays.
    void remove();
    // Renames the file out of the way with one log line giving why, so the next start does not
    // meet it again and it can still be looked at. Every file set aside is kept, up to MAX_REJECTED.
    void moveAside(const std::string& why);
    std::string getPath() const;

  private:
    void runWriter();
    // Logs a failure the writer thread met; main thread.
    bool reportFailure();
    // Records a write's result for reportFailure; mutex held.
    void noteOutcome(bool written, const std::string& why);
    // From now on the file is left alone.
    void letGo(const std::string& why);

    std::string folder;
    std::shared_ptr<void> lock; // shared by every SavedGame of the folder in this process
    bool owned = false;
    uint64_t gameId = 0;
    std::mutex mutex;
    std::condition_variable wake; // a payload is pending, or the writer must stop
    std::condition_variable idle; // nothing pending and nothing being written
    std::optional<std::string> pending;
    bool writing = false;
    bool stopping = false;
    std::string failure;        // what the writer thread met, until reported
    bool recovered = false;     // a write succeeded since the last report
    bool failureLogged = false; // a failure was logged and no good save followed yet (main thread)
    std::thread writer;         // started on the first writeSoon
};
