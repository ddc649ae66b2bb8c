#pragma once
// Small helpers of the service tests: a temporary folder removed afterwards, file writing, and
// the search paths put back after each test (FileUtils is one per process).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/FileUtils.h"

namespace services_test {

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-services-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr) {
            root = buffer.data();
        }
    }
    ~TempDir() {
        std::error_code error;
        if (!root.empty()) {
            std::filesystem::remove_all(root, error);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return root; }
    std::string operator/(const std::string& name) const { return root + "/" + name; }

  private:
    std::string root;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps the process-wide search paths of FileUtils as they were before the test.
class SearchPathGuard {
  public:
    SearchPathGuard() : saved(eng::FileUtils::getInstance().getSearchPaths()) {}
    ~SearchPathGuard() { eng::FileUtils::getInstance().setSearchPaths(saved); }

  private:
    std::vector<std::string> saved;
};

} // namespace services_test
