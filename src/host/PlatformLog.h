#pragma once
// Reads back what the desktop platform side recorded: the JSON lines it appends to platform.log
// in the data directory, one per bridge call that reached it. The driver's dump reports the lines
// that arrived since the previous dump.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PlatformLog {
  public:
    // Lines already in the file belong to earlier runs: reading starts at its current end.
    explicit PlatformLog(const std::string& dataDir);

    // The complete lines appended since the previous call, each one JSON object. A line still
    // being written waits for the next call; a line that is not a JSON object is skipped with a
    // log line. A file that shrank (replaced or emptied) is read again from its start.
    std::vector<std::string> takeNewLines();

    const std::string& getPath() const { return path; }

    // True when text is exactly one JSON object (surrounding spaces allowed).
    static bool isJsonObject(std::string_view text);

  private:
    std::string path;
    std::uintmax_t offset = 0; // bytes already reported (up to a line end)
};
