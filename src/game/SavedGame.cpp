#include "game/SavedGame.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/AtomicFile.h"
#include "engine/ByteStream.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

constexpr std::string_view MAGIC = "VELTSAVE";
constexpr size_t HEADER_SIZE = 8 + 4 + 4 + 4;
constexpr size_t ID_SIZE = 8;
// Far above any real game (tens of kilobytes); a longer length is damage, not a game.
constexpr uint32_t MAX_PAYLOAD = 64u << 20;

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The lock file's descriptor, closed (and the lock with it) when the last SavedGame of the
// folder in this process lets go. Within one process every SavedGame of a folder shares it: a
// flock taken twice by one process through two descriptors would refuse itself.
struct FolderLock {
    int fd = -1;
    ~FolderLock() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

std::mutex locksMutex;
std::map<std::string, std::weak_ptr<FolderLock>>& heldLocks() {
    static std::map<std::string, std::weak_ptr<FolderLock>> locks;
    return locks;
}

// The folder's lock for this process; none with why when another copy holds it.
// fresh: the lock was taken now, not shared with another SavedGame of this process.
std::shared_ptr<FolderLock> lockFolder(const std::string& folder, std::string& why, bool& fresh) {
    fresh = false;
    std::lock_guard<std::mutex> guard(locksMutex);
    std::error_code ec;
    const std::filesystem::path canonical =
        std::filesystem::weakly_canonical(folder.empty() ? "." : folder, ec);
    const std::string key = ec ? folder : canonical.string();
    if (std::shared_ptr<FolderLock> held = heldLocks()[key].lock()) {
        return held;
    }
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
    }
    const std::string path = joinPath(folder, std::string(SavedGame::FILE_NAME) + SavedGame::LOCK_SUFFIX);
    auto lock = std::make_shared<FolderLock>();
    lock->fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    // A folder where no lock can be made or taken (read-only, a filesystem without locks) still
    // has its saved game read, and written when it can be: only another copy's lock keeps it away.
    if (lock->fd >= 0) {
        int result;
        while ((result = ::flock(lock->fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (result != 0 && errno == EWOULDBLOCK) {
            why = "in use by another copy of the game";
            return nullptr;
        }
    }
    heldLocks()[key] = lock;
    fresh = true;
    return lock;
}

// Under the lock, a temporary file of the saved game is a leftover of a save that was killed.
void removeLeftoverTemps(const std::string& folder) {
    const std::string prefix = std::string(SavedGame::FILE_NAME) + eng::AtomicFile::TEMP_MARKER;
    std::error_code error;
    // Stepped by hand: the range-for increment throws on a folder read error.
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error)) {
        if (entry->path().filename().string().starts_with(prefix)) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

} // namespace

SavedGame::SavedGame(std::string folder) : folder(std::move(folder)) {
    std::string why;
    bool fresh = false;
    std::shared_ptr<FolderLock> held = lockFolder(this->folder, why, fresh);
    if (!held) {
        owned = false;
        eng::log("Saved game %s: %s; this copy neither restores nor saves it", getPath().c_str(),
                 why.c_str());
        return;
    }
    owned = true;
    if (fresh) {
        // Not while another saved game of this process may be writing its temporary file.
        removeLeftoverTemps(this->folder);
    }
    lock = std::move(held);
}

SavedGame::~SavedGame() {
    {
        std::unique_lock<std::mutex> guard(mutex);
        idle.wait(guard, [this] { return !pending && !writing; });
        stopping = true;
    }
    wake.notify_all();
    if (writer.joinable()) {
        writer.join();
    }
    reportFailure();
}

std::string SavedGame::getPath() const {
    return joinPath(folder, FILE_NAME);
}

uint64_t SavedGame::newGameId() {
    std::random_device device;
    uint64_t id = (static_cast<uint64_t>(device()) << 32) ^ device();
    // Mixed with the clock and the process: a random device that repeats itself still differs.
    id ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) *
          0x9E3779B97F4A7C15ULL;
    id ^= static_cast<uint64_t>(::getpid()) << 17;
    return id != 0 ? id : 1; // 0 is the id of games saved before ids
}

std::string SavedGame::wrap(std::string_view payload, uint64_t gameId) {
    eng::ByteWriter body;
    body.u64(gameId);
    std::string covered = body.bytes();
    covered.append(payload);
    eng::ByteWriter out;
    for (char c : MAGIC) {
        out.u8(static_cast<uint8_t>(c));
    }
    out.u32(VERSION);
    out.u32(static_cast<uint32_t>(payload.size()));
    out.u32(eng::crc32(covered));
    std::string bytes = out.bytes();
    bytes.append(covered);
    return bytes;
}

bool SavedGame::unwrap(std::string_view bytes, Record& record, std::string& why) {
    if (bytes.size() < HEADER_SIZE || bytes.substr(0, MAGIC.size()) != MAGIC) {
        why = "not a saved game";
        return false;
    }
    eng::ByteReader header(bytes.substr(MAGIC.size(), HEADER_SIZE - MAGIC.size()));
    const uint32_t version = header.u32();
    const uint32_t length = header.u32();
    const uint32_t checksum = header.u32();
    if (version < OLDEST_VERSION || version > VERSION) {
        why = "version " + std::to_string(version) + ", this game reads " + std::to_string(OLDEST_VERSION) +
              " to " + std::to_string(VERSION);
        return false;
    }
    const size_t idSize = version >= 2 ? ID_SIZE : 0;
    const size_t body = bytes.size() - HEADER_SIZE;
    if (length > MAX_PAYLOAD || body != idSize + length) {
        why = body < idSize + length ? "cut short" : "longer than its header says";
        return false;
    }
    const std::string_view covered = bytes.substr(HEADER_SIZE);
    if (eng::crc32(covered) != checksum) {
        why = "checksum mismatch";
        return false;
    }
    record.version = version;
    record.gameId = idSize != 0 ? eng::ByteReader(covered.substr(0, ID_SIZE)).u64() : 0;
    record.payload = covered.substr(idSize);
    return true;
}

void SavedGame::letGo(const std::string& why) {
    if (owned) {
        eng::log("Saved game %s: %s; this copy neither restores nor overwrites it", getPath().c_str(),
                 why.c_str());
    }
    owned = false;
}

SavedGame::Read SavedGame::read(std::string& bytes, std::string& why) {
    if (!owned) {
        why = "not this copy's";
        return Read::UNREADABLE;
    }
    eng::FileUtils::Read file = eng::FileUtils::readFile(getPath(), HEADER_SIZE + ID_SIZE + MAX_PAYLOAD);
    switch (file.status) {
    case eng::FileUtils::Read::MISSING:
        return Read::MISSING;
    case eng::FileUtils::Read::READ:
        bytes = std::move(file.bytes);
        return Read::FOUND;
    case eng::FileUtils::Read::TOO_LARGE:
        why = "larger than any saved game";
        return Read::REFUSED;
    case eng::FileUtils::Read::NOT_REGULAR:
    case eng::FileUtils::Read::FAILED:
        break;
    }
    why = file.why;
    letGo(why);
    return Read::UNREADABLE;
}

bool SavedGame::write(std::string_view payload) {
    if (!owned) {
        return false;
    }
    writeSoon(std::string(payload));
    return flush();
}

void SavedGame::writeSoon(std::string payload) {
    reportFailure();
    if (!owned) {
        return;
    }
    std::string bytes = wrap(payload, gameId);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // The single-threaded browser build has no writer thread; its disk is memory, written at once.
    std::string why;
    const bool written = eng::AtomicFile::write(folder, FILE_NAME, bytes, why);
    {
        std::lock_guard<std::mutex> guard(mutex);
        noteOutcome(written, why);
    }
    return;
#endif
    {
        std::lock_guard<std::mutex> guard(mutex);
        pending = std::move(bytes);
        if (!writer.joinable()) {
            writer = std::thread([this] { runWriter(); });
        }
    }
    wake.notify_one();
}

bool SavedGame::flush() {
    {
        std::unique_lock<std::mutex> guard(mutex);
        idle.wait(guard, [this] { return !pending && !writing; });
    }
    return reportFailure();
}

void SavedGame::noteOutcome(bool written, const std::string& why) {
    // Only the newest outcome counts: a failure followed by a good save left the game on disk.
    failure = written ? std::string() : why;
    recovered = written;
}

bool SavedGame::reportFailure() {
    std::string text;
    bool savedSince = false;
    {
        std::lock_guard<std::mutex> guard(mutex);
        text.swap(failure);
        savedSince = recovered;
        recovered = false;
    }
    if (!text.empty()) {
        // A folder that stays unwritable would otherwise add a line at every save of the game.
        if (!failureLogged) {
            eng::log("Saved game not written: %s", text.c_str());
            failureLogged = true;
        }
        return false;
    }
    if (savedSince && failureLogged) {
        eng::log("Saved game written again");
        failureLogged = false;
    }
    return true;
}

void SavedGame::runWriter() {
    std::unique_lock<std::mutex> guard(mutex);
    for (;;) {
        wake.wait(guard, [this] { return pending.has_value() || stopping; });
        if (!pending) {
            return; // stopping, with nothing left to write
        }
        std::string bytes = std::move(*pending);
        pending.reset();
        writing = true;
        guard.unlock();
        std::string why;
        const bool written = eng::AtomicFile::write(folder, FILE_NAME, bytes, why);
        guard.lock();
        writing = false;
        noteOutcome(written, why);
        if (!pending) {
            idle.notify_all();
        }
    }
}

void SavedGame::remove() {
    {
        std::unique_lock<std::mutex> guard(mutex);
        pending.reset();
        idle.wait(guard, [this] { return !writing; });
    }
    idle.notify_all();
    if (!owned) {
        return;
    }
    eng::FileUtils::Read file = eng::FileUtils::readFile(getPath(), HEADER_SIZE + ID_SIZE + MAX_PAYLOAD);
    if (file.status == eng::FileUtils::Read::MISSING) {
        return;
    }
    Record record;
    std::string why;
    if (file.status != eng::FileUtils::Read::READ || !unwrap(file.bytes, record, why) ||
        record.gameId != gameId) {
        // Not this game's record (another game, or damage no one has looked at): not this game's
        // end to delete it.
        eng::log("Saved game %s kept: it does not hold the game that ended", getPath().c_str());
        return;
    }
    std::error_code ec;
    std::filesystem::remove(getPath(), ec);
}

void SavedGame::moveAside(const std::string& why) {
    if (!owned) {
        return;
    }
    const std::string path = getPath();
    const std::string prefix = std::string(FILE_NAME) + REJECTED_SUFFIX;
    // The numbers already there; a name that is not ours (no number) is left out.
    std::vector<long> numbers;
    std::error_code ec;
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, ec), end;
         !ec && entry != end; entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() - prefix.size() > 9 ||
            !std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        numbers.push_back(std::stol(name.substr(prefix.size())));
    }
    std::sort(numbers.begin(), numbers.end());
    const long next = numbers.empty() ? 1 : numbers.back() + 1;
    const std::string target = path + REJECTED_SUFFIX + std::to_string(next);
    // Under the lock no other copy sets a file aside, so the free name stays free.
    std::filesystem::rename(path, target, ec);
    if (ec) {
        // Left where it is: this copy leaves it alone rather than destroy it.
        letGo("cannot be set aside (" + why + "): " + ec.message());
        return;
    }
    eng::log("Saved game set aside (%s): %s", why.c_str(), target.c_str());
    // The oldest go first once there are more than the bound.
    numbers.push_back(next);
    for (size_t i = 0; numbers.size() - i > static_cast<size_t>(MAX_REJECTED); ++i) {
        std::filesystem::remove(path + REJECTED_SUFFIX + std::to_string(numbers[i]), ec);
    }
}
