#pragma once
// The game in progress on disk: one file in the data folder, replaced whole in one step by
// engine/AtomicFile, in a versioned format with a checksum (magic, version, payload length,
// CRC-32 of the payload, payload). The game layer owns one and writes its own state as the
// payload; this class only keeps the file: read, write, remove, move aside. Saves during play go
// to a writer thread of its own, so a frame pays for the record, not for the disk.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

class SavedGame {
  public:
    static constexpr const char* FILE_NAME = "game.sav";
    // A file that could not be taken back is renamed to FILE_NAME + this (the last one kept).
    static constexpr const char* REJECTED_SUFFIX = ".rejected";
    // Bumped whenever the payload's layout changes; a file of another version is set aside.
    static constexpr uint32_t VERSION = 1;

    explicit SavedGame(std::string folder);
    // Waits for the save handed over last, then stops the writer.
    ~SavedGame();
    SavedGame(const SavedGame&) = delete;
    SavedGame& operator=(const SavedGame&) = delete;

    // payload in the header.
    static std::string wrap(std::string_view payload);
    // The payload of bytes that wrap made; false with the reason (not a saved game, another
    // version, cut short or too long, checksum mismatch) otherwise.
    [[nodiscard]] static bool unwrap(std::string_view bytes, std::string_view& payload, std::string& why);

    enum class Read { MISSING, FOUND, UNREADABLE };
    // The whole file into bytes; MISSING when there is none, UNREADABLE (why says how) when it
    // exists but cannot be read.
    Read read(std::string& bytes, std::string& why) const;
    // Replaces the file with wrap(payload) and returns once it is on disk; false when it could
    // not. A failure is logged once while saves keep failing; the first good save after it says
    // so in one line.
    bool write(std::string_view payload);
    // Hands payload to the writer thread and returns at once; a payload not yet started is
    // replaced by a later one (only the newest game matters). A failure is logged by the next call.
    void writeSoon(std::string payload);
    // Returns once everything handed over is on disk or has failed; false after a failure.
    bool flush();
    // Deletes the file, if any (a finished game); a save handed over before is dropped or waited
    // for, so it cannot bring the file back.
    void remove();
    // Renames the file out of the way with one log line giving why, so the next start does not
    // meet it again and it can still be looked at.
    void moveAside(const std::string& why);
    std::string getPath() const;

  private:
    void runWriter();
    // Logs a failure the writer thread met; main thread.
    bool reportFailure();
    // Records a write's result for reportFailure; mutex held.
    void noteOutcome(bool written, const std::string& why);

    std::string folder;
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
