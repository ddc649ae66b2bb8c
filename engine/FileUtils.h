#pragma once
// Reads files through an ordered list of search paths (the asset root first, then its sound
// folder), so a name resolves the same way wherever the assets were packed.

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
    // The whole file; empty when it is missing or unreadable (a missing file is not an error here).
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

  private:
    std::vector<std::string> searchPaths;
};

} // namespace eng
