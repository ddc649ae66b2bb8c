#pragma once
// The game in progress on disk: one file in the data folder, replaced whole in one step by
// engine/AtomicFile, in a versioned format with a checksum (magic, version, payload length,
// CRC-32 of the payload, payload). The game layer owns one and writes its own state as the
// payload; this class only keeps the file: read, write, remove, move aside.

#include <cstdint>
#include <string>
#include <string_view>

class SavedGame {
  public:
    static constexpr const char* kFileName = "game.sav";
    // A file that could not be taken back is renamed to kFileName + this (the last one kept).
    static constexpr const char* kRejectedSuffix = ".rejected";
    // Bumped whenever the payload's layout changes; a file of another version is set aside.
    static constexpr uint32_t kVersion = 1;

    explicit SavedGame(std::string folder);

    // payload in the header.
    static std::string wrap(std::string_view payload);
    // The payload of bytes that wrap made; false with the reason (not a saved game, another
    // version, cut short or too long, checksum mismatch) otherwise.
    [[nodiscard]] static bool unwrap(std::string_view bytes, std::string_view& payload, std::string& why);

    enum class Read { MISSING, FOUND, UNREADABLE };
    // The whole file into bytes; MISSING when there is none, UNREADABLE (why says how) when it
    // exists but cannot be read.
    Read read(std::string& bytes, std::string& why) const;
    // Replaces the file with wrap(payload); false with one log line when it could not.
    bool write(std::string_view payload);
    // Deletes the file, if any (a finished game).
    void remove();
    // Renames the file out of the way with one log line giving why, so the next start does not
    // meet it again and it can still be looked at.
    void moveAside(const std::string& why);
    std::string getPath() const;

  private:
    std::string folder;
};
