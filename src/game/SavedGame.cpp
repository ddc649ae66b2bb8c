/*
 * Keeps one saved game on disk and hands saves to a writer thread through a single slot. writeSoon
 * fills pending under the mutex; the writer empties it, writes the file with the mutex released
 * and notes the outcome, which a later call logs. The wake condition tells the writer about work,
 * and idle tells waiting callers that it is done. Loading takes two steps: read fetches the raw
 * bytes, and unwrap checks them and finds the payload.
 */
#include "game/SavedGame.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/AtomicFile.h"
#include "engine/ByteStream.h"
#include "engine/Log.h"

namespace {

constexpr std::string_view MAGIC = "VELTSAVE";
// Magic, version, length and checksum: 20 bytes, which is also the size of a file with an empty
// payload.
constexpr size_t HEADER_SIZE = 8 + 4 + 4 + 4;
// Far above any real game (tens of kilobytes); a longer length is damage, not a game.
constexpr uint32_t MAX_PAYLOAD = 64u << 20;

} // namespace

SavedGame::SavedGame(std::string folder) : folder(std::move(folder)) {}

// Waits until the slot is empty before setting stopping, and sets it under the mutex so the writer
// cannot miss it between testing its condition and going to sleep. The join must come before the
// members the thread uses are destroyed; after it, the last outcome can still be logged.
SavedGame::~SavedGame() {
    {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return !pending && !writing; });
        stopping = true;
    }
    wake.notify_all();
    if (writer.joinable()) {
        writer.join();
    }
    reportFailure();
}

std::string SavedGame::getPath() const {
    if (folder.empty()) {
        return FILE_NAME;
    }
    // The folders "saves" and "saves/" both give "saves/game.sav".
    return folder.back() == '/' ? folder + FILE_NAME : folder + "/" + FILE_NAME;
}

// The order of the fields here must match the order in which unwrap reads them.
std::string SavedGame::wrap(std::string_view payload) {
    eng::ByteWriter out;
    for (char c : MAGIC) {
        out.u8(static_cast<uint8_t>(c));
    }
    out.u32(VERSION);
    out.u32(static_cast<uint32_t>(payload.size()));
    out.u32(eng::crc32(payload));
    std::string bytes = out.bytes();
    bytes.append(payload);
    return bytes;
}

// On success payload is a view into bytes, not a copy, so it lasts only as long as the caller's
// buffer. Use it only after a true result: it is already set when the checksum is compared.
bool SavedGame::unwrap(std::string_view bytes, std::string_view& payload, std::string& why) {
    if (bytes.size() < HEADER_SIZE || bytes.substr(0, MAGIC.size()) != MAGIC) {
        why = "not a saved game";
        return false;
    }
    eng::ByteReader header(bytes.substr(MAGIC.size(), HEADER_SIZE - MAGIC.size()));
    uint32_t version = header.u32();
    uint32_t length = header.u32();
    uint32_t checksum = header.u32();
    if (version != VERSION) {
        why = "version " + std::to_string(version) + ", this game reads " + std::to_string(VERSION);
        return false;
    }
    // The subtraction cannot wrap, as the size was checked above. A file of 120 bytes holds 100 of
    // payload: a header saying 150 means it was cut short, one saying 80 that it is too long.
    if (length > MAX_PAYLOAD || bytes.size() - HEADER_SIZE != length) {
        why = bytes.size() - HEADER_SIZE < length ? "cut short" : "longer than its header says";
        return false;
    }
    payload = bytes.substr(HEADER_SIZE);
    if (eng::crc32(payload) != checksum) {
        why = "checksum mismatch";
        return false;
    }
    return true;
}

SavedGame::Read SavedGame::read(std::string& bytes, std::string& why) const {
    const std::string path = getPath();
    std::error_code ec;
    // An error while looking for the file also counts as missing, since exists then returns false.
    if (!std::filesystem::exists(path, ec)) {
        return Read::MISSING;
    }
    // Not read at all when it could not be one: a huge file would only fill the memory.
    const auto size = std::filesystem::file_size(path, ec);
    // A failed size query is not final; opening the file below decides.
    if (!ec && size > HEADER_SIZE + MAX_PAYLOAD) {
        why = "larger than any saved game";
        return Read::UNREADABLE;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be opened";
        return Read::UNREADABLE;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot be read";
        return Read::UNREADABLE;
    }
    return Read::FOUND;
}

// writeSoon clears the earlier outcome and a newer one replaces an older, so the result of flush
// is that of this payload.
bool SavedGame::write(std::string_view payload) {
    writeSoon(std::string(payload));
    return flush();
}

void SavedGame::writeSoon(std::string payload) {
    reportFailure();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // The single-threaded browser build has no writer thread; its disk is memory, written at once.
    std::string why;
    const bool written = eng::AtomicFile::write(folder, FILE_NAME, wrap(payload), why);
    {
        std::lock_guard<std::mutex> lock(mutex);
        noteOutcome(written, why);
    }
    return;
#endif
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending = std::move(payload);
        // The thread starts with the mutex still held, so it first sees the slot already filled.
        if (!writer.joinable()) {
            writer = std::thread([this] { runWriter(); });
        }
    }
    wake.notify_one();
}

bool SavedGame::flush() {
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Both tests are needed: the writer empties the slot before it starts on the file.
        idle.wait(lock, [this] { return !pending && !writing; });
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
        std::lock_guard<std::mutex> lock(mutex);
        // Taking the text out means one failure is returned once; a second call with no write in
        // between returns true. Logging waits until the mutex is released.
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
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return pending.has_value() || stopping; });
        // A filled slot is written even when stopping is set; the thread ends only once it is
        // empty.
        if (!pending) {
            return; // stopping, with nothing left to write
        }
        std::string payload = std::move(*pending);
        // Moving the string out leaves the optional engaged, so without the reset the loop would
        // write again. Setting writing before the unlock leaves no moment at which flush could
        // think the work done.
        pending.reset();
        writing = true;
        // Released during the disk work so that writeSoon can leave a newer payload without
        // waiting.
        lock.unlock();
        std::string why;
        const bool written = eng::AtomicFile::write(folder, FILE_NAME, wrap(payload), why);
        lock.lock();
        writing = false;
        noteOutcome(written, why);
        if (!pending) {
            idle.notify_all();
        }
    }
}

void SavedGame::remove() {
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Dropped before the wait, so at most the write already under way has to finish, and the
        // deletion comes after it.
        pending.reset();
        idle.wait(lock, [this] { return !writing; });
    }
    // Emptying the slot may also be what a flush was waiting for.
    idle.notify_all();
    std::error_code ec;
    std::filesystem::remove(getPath(), ec);
}

void SavedGame::moveAside(const std::string& why) {
    const std::string path = getPath();
    std::error_code ec;
    std::filesystem::rename(path, path + REJECTED_SUFFIX, ec);
    if (ec) {
        // Not even renamed: remove it, or every start would stumble on it again.
        std::filesystem::remove(path, ec);
    }
    eng::log("Saved game set aside (%s): %s", why.c_str(), (path + REJECTED_SUFFIX).c_str());
}
