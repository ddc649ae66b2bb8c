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
    std::string path = joinPath(folder, fileName);
    if (!folder.empty()) {
        std::error_code folderError;
        std::filesystem::create_directories(folder, folderError);
        if (folderError) {
            failure = "cannot create folder " + folder + ": " + folderError.message();
            return false;
        }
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
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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
