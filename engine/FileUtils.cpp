/*
 * Turns asset names into paths by trying an ordered list of folders, and reads files whole under a
 * byte limit. getStringFromFile goes through getDataFromFile, which resolves the name with
 * fullPathForFilename and hands the path to readFile. readFile logs nothing and reports its
 * outcome in a Read, so getDataFromFile writes the log line. readFile and isWithinLimit take a
 * path as it stands and don't consult the search paths.
 */
#include "engine/FileUtils.h"

#include <cerrno>
#include <cstring>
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
    // With an error_code the check does not throw; a path that cannot be examined counts as no
    // file, and a folder of the same name is passed over.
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
    // A file of exactly maxBytes still fits.
    if (static_cast<uintmax_t>(info.st_size) <= maxBytes) {
        return true;
    }
    log("FileUtils: %s is %jd bytes, over the limit of %zu bytes for its kind; not read", path.c_str(),
        static_cast<intmax_t>(info.st_size), maxBytes);
    return false;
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
    // An absolute name bypasses the search paths.
    if (name.front() == '/') {
        return isRegularFile(name) ? name : std::string();
    }
    for (const std::string& folder : searchPaths) {
        std::string candidate = joinPath(folder, name);
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    // The working folder comes last, so a file of the same name in a search path wins.
    return isRegularFile(name) ? name : std::string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isWithinLimit(const std::string& path, size_t maxBytes) {
    struct stat info {};
    // When stat fails, the || stops before fitsLimit, so the unfilled size is never judged or
    // logged.
    return ::stat(path.c_str(), &info) != 0 || fitsLimit(path, info, maxBytes);
}

FileUtils::Read FileUtils::readFile(const std::string& path, size_t maxBytes) {
    Read read;
    // O_NONBLOCK keeps the open from waiting for a FIFO's writer, O_NOCTTY keeps a terminal from
    // becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs started by
    // exec.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // An absent file, or a path running through something that is not a folder, leaves status
        // at MISSING and why empty.
        if (errno != ENOENT && errno != ENOTDIR) {
            read.status = Read::FAILED;
            read.why = std::string("cannot be opened: ") + std::strerror(errno);
        }
        return read;
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the checks hold for the very file being read even
    // if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        read.status = Read::FAILED;
        // The text is built before close, which may change errno.
        read.why = std::string("cannot be looked at: ") + std::strerror(errno);
        ::close(fd);
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.status = Read::NOT_REGULAR;
        read.why = S_ISDIR(info.st_mode) ? "is a folder" : "is not a regular file";
        ::close(fd);
        return read;
    }
    // The reported size decides only whether to read and how much to reserve; the reading itself
    // still stops at the limit, since the file may grow while it is read.
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
        read.status = Read::TOO_LARGE;
        read.why = "is " + std::to_string(info.st_size) + " bytes, over the limit of " +
                   std::to_string(maxBytes) + " bytes for its kind";
        ::close(fd);
        return read;
    }
    read.bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[64 * 1024];
    read.status = Read::READ;
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got < 0) {
            read.status = Read::FAILED;
            read.why = std::string("cannot be read: ") + std::strerror(errno);
            break;
        }
        if (got == 0) {
            break;
        }
        // Checked before appending, so bytes never exceeds maxBytes. With a limit of 100000, a
        // first chunk of 65536 is kept; a second of 40000 would make 105536 and ends the read.
        if (read.bytes.size() + static_cast<size_t>(got) > maxBytes) {
            read.status = Read::TOO_LARGE;
            read.why = "grew over the limit of " + std::to_string(maxBytes) +
                       " bytes for its kind while it was read";
            break;
        }
        read.bytes.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    if (read.status != Read::READ) {
        // Drops what was gathered before a failure, so a partial file cannot pass for a whole one.
        read.bytes = {};
    }
    return read;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name, size_t maxBytes) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        return {};
    }
    // The file can vanish between the lookup and this open, so MISSING is still possible here.
    Read read = readFile(path, maxBytes);
    if (read.status != Read::READ) {
        // A missing file is the caller's to report; anything else is said here, once per read.
        if (read.status != Read::MISSING) {
            log("FileUtils: %s %s; not read", path.c_str(), read.why.c_str());
        }
        return {};
    }
    return std::vector<uint8_t>(read.bytes.begin(), read.bytes.end());
}

std::string FileUtils::getStringFromFile(const std::string& name, size_t maxBytes) const {
    std::vector<uint8_t> data = getDataFromFile(name, maxBytes);
    return std::string(data.begin(), data.end());
}

} // namespace eng
