/*
 * Resolves names to regular files through the search paths and reads them whole, within a size
 * limit. Every read goes through fullPathForFilename first, so lookup order is decided in one
 * place. The size is checked twice, once from the file's reported size and again as the chunks
 * arrive. Failures come back as empty results, which look the same as an empty file.
 */
#include "engine/FileUtils.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"

namespace eng {

namespace {

bool isRegularFile(const std::string& path) {
    // The error_code overload reports failure by returning false instead of throwing.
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

// False, with one log line, when the file is larger than its kind's limit.
bool fitsLimit(const std::string& path, const struct stat& info, size_t maxBytes) {
    // A file of exactly maxBytes still passes.
    if (static_cast<uintmax_t>(info.st_size) <= maxBytes) {
        return true;
    }
    log("FileUtils: %s is %jd bytes, over the limit of %zu bytes for its kind; not read", path.c_str(),
        static_cast<intmax_t>(info.st_size), maxBytes);
    return false;
}

} // namespace

FileUtils& FileUtils::getInstance() {
    // Built on the first call and shared by all callers, so a change to the search paths affects
    // every later lookup.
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
    // An absolute name skips the search paths entirely.
    if (name.front() == '/') {
        return isRegularFile(name) ? name : std::string();
    }
    // The first match wins, so a file in an earlier folder hides one of the same name further on.
    for (const std::string& folder : searchPaths) {
        std::string candidate = joinPath(folder, name);
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    // The working folder is the last resort, tried after every search path has failed.
    return isRegularFile(name) ? name : std::string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isWithinLimit(const std::string& path, size_t maxBytes) {
    struct stat info {};
    // The || order matters: when stat fails, the answer is true and fitsLimit never sees the
    // unfilled info.
    return ::stat(path.c_str(), &info) != 0 || fitsLimit(path, info, maxBytes);
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name, size_t maxBytes) const {
    std::vector<uint8_t> data;
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        return data;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return data;
    }
    // The reported size decides only whether to read and how much to reserve; the reading itself
    // still stops at the limit, since the file may grow while it is read.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && !fitsLimit(path, info, maxBytes)) {
        ::close(fd);
        return data;
    }
    // If fstat failed, info is still zeroed, so nothing is reserved and the vector simply grows as
    // it is filled.
    if (info.st_size > 0) {
        data.reserve(static_cast<size_t>(info.st_size));
    }
    uint8_t chunk[64 * 1024];
    bool failed = false;
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A signal interrupted the read before any data came; trying again loses nothing.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the end of the file, a negative count a real error.
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        // Tested before appending, so data never exceeds the limit: with a limit of 100 and 60
        // bytes held, a chunk of 50 is refused.
        if (data.size() + static_cast<size_t>(got) > maxBytes) {
            log("FileUtils: %s grew over the limit of %zu bytes for its kind while it was read; not read",
                path.c_str(), maxBytes);
            failed = true;
            break;
        }
        data.insert(data.end(), chunk, chunk + got);
    }
    ::close(fd);
    // Drops what was read so far, so a caller never mistakes part of a file for the whole.
    if (failed) {
        data = {};
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name, size_t maxBytes) const {
    std::vector<uint8_t> data = getDataFromFile(name, maxBytes);
    // Copies by range, so zero bytes inside the file are kept.
    return std::string(data.begin(), data.end());
}

} // namespace eng
