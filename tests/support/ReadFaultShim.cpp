// Preloaded into the real program by tests (LD_PRELOAD) to make one file fail the way a sick disk
// or a locked-down file does, which a test running as root cannot arrange with permissions.
// VELTRANE_FAULT_FILE names the file (its last path component); VELTRANE_FAULT is "open" (open
// fails with EACCES) or "read" (every read of it fails with EIO). Every other file is untouched.

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int MAX_FD = 4096;
bool faulty[MAX_FD];

bool named(const char* path) {
    const char* name = std::getenv("VELTRANE_FAULT_FILE");
    if (name == nullptr || path == nullptr) {
        return false;
    }
    const char* slash = std::strrchr(path, '/');
    return std::strcmp(slash != nullptr ? slash + 1 : path, name) == 0;
}

bool fault(const char* kind) {
    const char* wanted = std::getenv("VELTRANE_FAULT");
    return wanted != nullptr && std::strcmp(wanted, kind) == 0;
}

template <typename Real> Real next(const char* symbol) {
    return reinterpret_cast<Real>(dlsym(RTLD_NEXT, symbol));
}

int opened(int fd, const char* path) {
    if (fd >= 0 && fd < MAX_FD) {
        faulty[fd] = named(path);
    }
    return fd;
}

mode_t modeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    if (named(path) && fault("open")) {
        errno = EACCES;
        return -1;
    }
    static auto real = next<int (*)(const char*, int, ...)>("open");
    return opened(real(path, flags, mode), path);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    if (named(path) && fault("open")) {
        errno = EACCES;
        return -1;
    }
    static auto real = next<int (*)(const char*, int, ...)>("open64");
    return opened(real(path, flags, mode), path);
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    if (named(path) && fault("open")) {
        errno = EACCES;
        return -1;
    }
    static auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return opened(real(dir, path, flags, mode), path);
}

ssize_t read(int fd, void* buffer, size_t count) {
    if (fd >= 0 && fd < MAX_FD && faulty[fd] && fault("read")) {
        errno = EIO;
        return -1;
    }
    static auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    return real(fd, buffer, count);
}

int close(int fd) {
    if (fd >= 0 && fd < MAX_FD) {
        faulty[fd] = false;
    }
    static auto real = next<int (*)(int)>("close");
    return real(fd);
}

} // extern "C"
