#include "engine/FileUtils.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace eng {

namespace {

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// "dir" + "/" + name without doubling the separator; an empty folder means the working folder.
std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    if (folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths = paths;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front) {
        searchPaths.insert(searchPaths.begin(), path);
    } else {
        searchPaths.push_back(path);
    }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        return {};
    }
    if (name.front() == '/') {
        return isRegularFile(name) ? name : std::string();
    }
    for (const std::string& folder : searchPaths) {
        std::string candidate = joinPath(folder, name);
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return isRegularFile(name) ? name : std::string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        return data;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return data;
    }
    std::error_code error;
    auto expected = std::filesystem::file_size(path, error);
    if (!error) {
        data.reserve(static_cast<size_t>(expected));
    }
    // Read to the end rather than trusting the size reported up front: the file may change
    // while it is read, and some files report no size at all.
    uint8_t chunk[64 * 1024];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        data.insert(data.end(), chunk, chunk + got);
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        data.clear();
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

} // namespace eng
