#include "engine/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

bool writeAll(int fd, std::string_view bytes) {
    const char* cursor = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, cursor, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        cursor += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

bool AtomicFile::write(const std::string& folder, const std::string& fileName, std::string_view bytes,
                       std::string& failure) {
    if (!folder.empty()) {
        std::error_code folderError;
        std::filesystem::create_directories(folder, folderError);
        if (folderError) {
            failure = "cannot create folder " + folder + ": " + folderError.message();
            return false;
        }
    }
    return write(joinPath(folder, fileName), bytes, failure);
}

bool AtomicFile::write(const std::string& path, std::string_view bytes, std::string& failure) {
    // A link is written through: the file it names is the one replaced, and the link stays.
    std::string target = path;
    struct stat info {};
    bool exists = false;
    for (int hops = 0;; ++hops) {
        if (::lstat(target.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                failure = "lstat " + target + ": " + std::strerror(errno);
                return false;
            }
            break;
        }
        if (!S_ISLNK(info.st_mode)) {
            exists = true;
            break;
        }
        if (hops == 40) {
            failure = "too many links from " + path;
            return false;
        }
        std::error_code linkError;
        std::filesystem::path next = std::filesystem::read_symlink(target, linkError);
        if (linkError) {
            failure = "cannot read the link " + target + ": " + linkError.message();
            return false;
        }
        target = (next.is_absolute() ? next : std::filesystem::path(target).parent_path() / next).string();
    }
    if (exists && S_ISDIR(info.st_mode)) {
        failure = target + " is a folder";
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        return writeInPlace(target, bytes, failure);
    }
    return replace(target, bytes, failure);
}

bool AtomicFile::writeInPlace(const std::string& target, std::string_view bytes, std::string& failure) {
    // A device or a FIFO is written into, never replaced: a rename over /dev/null would put a
    // file in its place. Non-blocking only to open: a FIFO no one reads fails at once (ENXIO).
    int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        failure = std::string("open ") + target + ": " +
                  (errno == ENXIO ? std::string("nothing reads from it") : std::string(std::strerror(errno)));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
        // Replaced by a file or a folder since it was looked at: not written half-way in place.
        ::close(fd);
        failure = target + " changed while it was written";
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    if (!writeAll(fd, bytes)) {
        failure = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        failure = std::strerror(errno);
        return false;
    }
    return true;
}

bool AtomicFile::replace(const std::string& path, std::string_view bytes, std::string& failure) {
    const std::filesystem::path asPath(path);
    const std::string folder = asPath.parent_path().string();
    std::error_code folderError;
    if (!folder.empty() && !std::filesystem::is_directory(folder, folderError)) {
        failure = "no folder " + folder;
        return false;
    }
    // Process id and a per-process counter make the name unique among every writer of the folder.
    static std::atomic<unsigned> counter{0};
    std::string temp = path + TEMP_MARKER + std::to_string(::getpid()) + "." + std::to_string(counter++);

    auto fail = [&](const char* step, int error, bool removeTemp) {
        if (removeTemp) {
            ::unlink(temp.c_str());
        }
        failure = std::string(step) + ": " + std::strerror(error);
        return false;
    };
    // The temporary file lives beside the target so the rename stays within one filesystem, which
    // is what makes it atomic; fsync before the rename so the new name never points at lost data.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return fail("open", errno, false);
    }
    // The new file keeps the permissions of the one it replaces: a file its owner kept private
    // stays private.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) {
        int error = errno;
        ::close(fd);
        return fail("fchmod", error, true);
    }
    if (!writeAll(fd, bytes)) {
        int error = errno;
        ::close(fd);
        return fail("write", error, true);
    }
    if (::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        return fail("fsync", error, true);
    }
    if (::close(fd) != 0) {
        return fail("close", errno, true);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return fail("rename", errno, true);
    }
    // The rename itself is durable only once the folder is synced; some filesystems cannot sync a
    // folder (EINVAL), and the new file is in place either way.
    int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

} // namespace eng
