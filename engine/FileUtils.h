#pragma once
// Reads files through an ordered list of search paths (the asset root first, then its sound
// folder), so a name resolves the same way wherever the assets were packed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
  public:
    static FileUtils& getInstance();

    // Replaces the search paths; each is a folder, tried in order.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths; }
    void addSearchPath(const std::string& path, bool front = false);

    // The first existing file among "path/name" for every search path (or name itself when it is
    // absolute or relative to the working folder); empty when there is none.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Reading limits by kind of file: far above anything the game ships, far below what would
    // exhaust the memory of a phone. A file over its limit is not read at all.
    static constexpr size_t MAX_IMAGE_BYTES = 64u << 20;
    static constexpr size_t MAX_SHEET_BYTES = 16u << 20; // a sprite-sheet plist
    static constexpr size_t MAX_SOUND_BYTES = 32u << 20;
    static constexpr size_t MAX_FONT_BYTES = 32u << 20;

    // The whole file; empty when it is missing or unreadable (a missing file is not an error
    // here), or when it holds more than maxBytes (one log line naming the file, its size and the
    // limit).
    std::vector<uint8_t> getDataFromFile(const std::string& name, size_t maxBytes = MAX_IMAGE_BYTES) const;
    std::string getStringFromFile(const std::string& name, size_t maxBytes = MAX_IMAGE_BYTES) const;
    // One file read whole by path, the way every reader of the game opens a file: without
    // blocking (a FIFO put in its place answers at once), only when it is a regular file, and
    // never past maxBytes. No log line: the caller knows what the file was for.
    struct Read {
        enum Status { MISSING, READ, NOT_REGULAR, TOO_LARGE, FAILED };
        Status status = MISSING;
        std::string bytes; // READ: the whole file
        std::string why;   // anything but READ and MISSING: what was wrong ("is a folder"), after a name
    };
    static Read readFile(const std::string& path, size_t maxBytes);

    // False, with one log line, when the file at path holds more than maxBytes; true otherwise
    // (a file that cannot be looked at is left to its reader to report).
    static bool isWithinLimit(const std::string& path, size_t maxBytes);

  private:
    std::vector<std::string> searchPaths;
};

} // namespace eng
