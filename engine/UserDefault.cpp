#include "engine/UserDefault.h"

#include <cerrno>
#include <cstdlib>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/StringUtils.h"

namespace eng {

namespace {

constexpr const char* FILE_NAME = "UserDefault.kv";
// Matched as a whole line. A file with another first line reads as holding no values, and the next
// write replaces it, so changing this text gives up existing stores.
constexpr std::string_view HEADER = "veltrane-store 1";
constexpr const char* LOCK_NAME = "UserDefault.kv.lock";
// The store holds a handful of settings; anything this large is not ours.
constexpr size_t MAX_FILE_BYTES = 4 * 1024 * 1024;

// Tabs separate the fields and line ends separate the records, so a key holding one could not be
// read back as written.
bool isValidKey(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    for (char c : key) {
        if (c == '\t' || c == '\n' || c == '\r' || c == '\0') {
            return false;
        }
    }
    return true;
}

// The key as one printable log line.
std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and
        // UTF-8 text would turn into question marks.
        if (static_cast<unsigned char>(c) < 0x20) {
            c = '?';
        }
    }
    return out;
}

bool parseInt(std::string_view text, int& out) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign and reports numbers outside int, such as
    // 2147483648. The end check rejects trailing text like 12x, in which case out has already been
    // written, so use it only when the result is true.
    auto [next, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && next == end;
}

// One key line; false when it is damaged.
bool parseLine(std::string_view line, std::string& key, UserDefault::Value& value) {
    // Lets a file saved with CRLF line ends still read.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // Exactly two tabs are required. For type int, key best and value 120 the tabs stand at 3 and
    // 8, so the key is the 4 characters from 4 and the number starts at 9.
    size_t firstTab = line.find('\t');
    if (firstTab == std::string_view::npos) {
        return false;
    }
    size_t secondTab = line.find('\t', firstTab + 1);
    if (secondTab == std::string_view::npos || line.find('\t', secondTab + 1) != std::string_view::npos) {
        return false;
    }
    std::string_view type = line.substr(0, firstTab);
    std::string_view name = line.substr(firstTab + 1, secondTab - firstTab - 1);
    std::string_view text = line.substr(secondTab + 1);
    if (!isValidKey(name)) {
        return false;
    }
    if (type == "bool") {
        if (text != "0" && text != "1") {
            return false;
        }
        value = text == "1";
    } else if (type == "int") {
        int number = 0;
        if (!parseInt(text, number)) {
            return false;
        }
        value = number;
    } else {
        return false;
    }
    // Reached only once all checks have passed, so on false neither key nor value has been
    // touched.
    key.assign(name);
    return true;
}

// The folders /data and /data/ give the same path; an empty folder gives the bare name, relative
// to the working folder.
std::string joinPath(const std::string& folder, const char* name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Every store write happens under the lock, so while it is held any temporary store file is the
// leftover of a writer that died before its rename.
void removeLeftoverTemps(const std::string& folder) {
    const std::string prefix = std::string(FILE_NAME) + AtomicFile::TEMP_MARKER;
    std::error_code error;
    // Stepped by hand: the range-for increment throws on a folder read error.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().starts_with(prefix)) {
            // Cleaning up is best effort: a leftover that cannot be removed must not stop the
            // write that follows.
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

// An exclusive flock on the lock file beside the store, held while this object lives. The store
// file itself is replaced by every write, so it cannot carry the lock.
class StoreLock {
  public:
    explicit StoreLock(const std::string& path) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
        if (fd < 0) {
            failure = "open " + path + ": " + std::strerror(errno);
            return;
        }
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                failure = std::string("flock: ") + std::strerror(errno);
                ::close(fd);
                fd = -1;
                return;
            }
        }
    }
    ~StoreLock() {
        if (fd >= 0) {
            ::close(fd); // releases the lock
        }
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool held() const { return fd >= 0; }
    const std::string& why() const { return failure; }

  private:
    int fd = -1;
    std::string failure;
};

} // namespace

// One look at the store file.
struct UserDefault::FileRead {
    enum Status { MISSING, WHOLE, UNREADABLE, TOO_LARGE };
    Status status = MISSING;
    std::string text;    // WHOLE: the bytes; TOO_LARGE: the complete lines within the limit
    std::string problem; // UNREADABLE, TOO_LARGE, or a read-only file: why it must be left alone
    bool readOnly = false;

    // Whether the file may be replaced: replacing one that was not read whole would drop values no
    // one has seen, and a file its owner made read-only is meant to stay as it is.
    bool mayReplace() const { return status == MISSING || (status == WHOLE && !readOnly); }

    static FileRead of(const std::string& path) {
        FileRead read;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            if (errno != ENOENT) {
                read.status = UNREADABLE;
                read.problem = std::strerror(errno);
            }
            return read;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            read.status = UNREADABLE;
            read.problem = "not a regular file";
            ::close(fd);
            return read;
        }
        read.readOnly = (info.st_mode & S_IWUSR) == 0;
        if (read.readOnly) {
            read.problem = "read-only";
        }
        char chunk[4096];
        read.status = WHOLE;
        for (;;) {
            ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                read.status = UNREADABLE;
                read.problem = std::strerror(errno);
                read.text.clear();
                break;
            }
            if (got == 0) {
                break;
            }
            read.text.append(chunk, static_cast<size_t>(got));
            if (read.text.size() > MAX_FILE_BYTES) {
                // What lies within the limit is still the player's: keep its complete lines.
                read.status = TOO_LARGE;
                read.problem = format("larger than %zu bytes", MAX_FILE_BYTES);
                read.text.resize(MAX_FILE_BYTES);
                size_t lastNewline = read.text.rfind('\n');
                read.text.resize(lastNewline == std::string::npos ? 0 : lastNewline + 1);
                break;
            }
        }
        ::close(fd);
        return read;
    }
};

UserDefault& UserDefault::getInstance() {
    static UserDefault instance;
    return instance;
}

std::string UserDefault::dataFolderFrom(const char* xdgDataHome, const char* home, const char* accountHome) {
    // The XDG rules: XDG_DATA_HOME when it is an absolute path (an empty or relative one is
    // ignored), else the home folder's .local/share. A relative home would follow the working
    // folder, which is no place of the player's.
    auto absolute = [](const char* path) { return path != nullptr && path[0] == '/'; };
    std::string base;
    if (absolute(xdgDataHome)) {
        base = xdgDataHome;
    } else if (absolute(home)) {
        base = std::string(home) + "/.local/share";
    } else if (absolute(accountHome)) {
        base = std::string(accountHome) + "/.local/share";
    } else {
        return {};
    }
    if (base.back() != '/') {
        base += '/';
    }
    return base + "veltrane/veltrane/";
}

std::string UserDefault::defaultDataDirectory() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Not SDL's preference path: it takes an empty XDG_DATA_HOME as the filesystem root and,
    // with no HOME, gives nothing, which used to become the working folder.
    const char* accountHome = nullptr;
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        accountHome = found->pw_dir;
    }
    return dataFolderFrom(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), accountHome);
#else
    char* pref = SDL_GetPrefPath("veltrane", "veltrane");
    if (pref == nullptr) {
        return {};
    }
    std::string folder = pref;
    SDL_free(pref);
    return folder;
#endif
}

void UserDefault::setDataDirectory(const std::string& directory) {
    // load empties changes, so what was not yet written for the former folder is dropped, not
    // carried into the new one.
    dataDirectory = directory.empty() ? defaultDataDirectory() : directory;
    load();
}

const std::string& UserDefault::getDataDirectory() const {
    ensureLoaded();
    return dataDirectory;
}

std::string UserDefault::getFilePath() const {
    return joinPath(getDataDirectory(), FILE_NAME);
}

void UserDefault::reload() {
    if (dataDirectory.empty()) {
        dataDirectory = defaultDataDirectory();
    }
    load();
}

void UserDefault::ensureLoaded() const {
    if (!loaded) {
        if (dataDirectory.empty()) {
            dataDirectory = defaultDataDirectory();
        }
        load();
    }
}

const std::map<std::string, UserDefault::Value>& UserDefault::getAll() const {
    refresh();
    return values;
}

void UserDefault::load() const {
    // Set before refresh, which calls ensureLoaded; otherwise the two would call each other
    // without end.
    loaded = true;
    values.clear();
    changes.clear();
    lastText.clear();
    // No Status has this value, so take accepts the next read even when the file is missing and
    // its text is as empty as lastText.
    lastStatus = -1;
    notSavedSaid = false;
    refresh();
}

void UserDefault::refresh() const {
    ensureLoaded();
    take(FileRead::of(joinPath(dataDirectory, FILE_NAME)));
}

void UserDefault::take(const FileRead& read) const {
    // Comparing the bytes keeps the damage messages in adopt from being logged again on each
    // getter call. A change of mode alone is not noticed here.
    if (read.status == lastStatus && read.text == lastText) {
        return;
    }
    lastStatus = read.status;
    lastText = read.text;
    adopt(read);
}

void UserDefault::adopt(const FileRead& read) const {
    const std::string path = joinPath(dataDirectory, FILE_NAME);
    switch (read.status) {
    case FileRead::MISSING:
        log("UserDefault: no store at %s yet, using defaults", path.c_str());
        // A store that has disappeared takes its values along; only this process's unwritten
        // changes remain.
        values = withChanges({});
        return;
    case FileRead::UNREADABLE:
        // What was read before stays: a file that turned unreadable has not lost its values.
        sayNotSaved(format("cannot read %s (%s), using %s", path.c_str(), read.problem.c_str(),
                           values.empty() ? "defaults" : "the values read before"));
        // The base is the old values, not an empty map, because nothing new was learnt from the
        // file.
        values = withChanges(values);
        return;
    case FileRead::TOO_LARGE:
    case FileRead::WHOLE:
        break;
    }
    std::map<std::string, Value> fromFile;
    std::string damage;
    // Done for a TOO_LARGE file as well, whose text already ends at a complete line. When the
    // header does not match, fromFile stays empty and only the unwritten changes survive below.
    bool isStore = parse(read.text, fromFile, damage);
    if (read.status == FileRead::TOO_LARGE) {
        sayNotSaved(format("%s is %s; kept the %zu good value(s) of its first part", path.c_str(),
                           read.problem.c_str(), fromFile.size()));
    } else if (!isStore) {
        log("UserDefault: %s is not a store file (first line damaged or cut short), using defaults",
            path.c_str());
    } else if (!damage.empty()) {
        log("UserDefault: %s: %s; kept %zu good value(s)", path.c_str(), damage.c_str(), fromFile.size());
    }
    if (read.readOnly) {
        sayNotSaved(path + " is read-only");
    }
    values = withChanges(fromFile);
}

void UserDefault::sayNotSaved(const std::string& why) const {
    // Said once until load resets the flag, since each later setter would come to the same
    // refusal.
    if (notSavedSaid) {
        return;
    }
    notSavedSaid = true;
    log("UserDefault: %s; the file is left as it is, and settings changed in this run will not be saved",
        why.c_str());
}

std::map<std::string, UserDefault::Value>
UserDefault::withChanges(const std::map<std::string, Value>& fromFile) const {
    std::map<std::string, Value> merged = fromFile;
    for (const auto& [key, next] : changes) {
        auto held = merged.find(key);
        // A raise gives way to an integer at least as large: with 120 in the file, a raise to 90
        // is skipped and one to 150 is stored. If the key is absent or holds a bool, the raise is
        // stored as it is.
        if (next.raise && held != merged.end() && std::holds_alternative<int>(held->second) &&
            std::get<int>(held->second) >= std::get<int>(next.value)) {
            continue;
        }
        merged[key] = next.value;
    }
    return merged;
}

bool UserDefault::parse(std::string_view text, std::map<std::string, Value>& out, std::string& damage) {
    out.clear();
    damage.clear();
    size_t headerEnd = text.find('\n');
    // Without any newline headerEnd is npos and substr takes the whole text; the test below then
    // refuses it even if it equals the header.
    std::string_view header = text.substr(0, headerEnd);
    if (!header.empty() && header.back() == '\r') {
        header.remove_suffix(1);
    }
    if (header != HEADER || headerEnd == std::string_view::npos) {
        return false;
    }

    // Lines are independent records and a damaged one cannot change another, so the good ones are
    // kept. A last line without its newline was cut short and is dropped: it may have lost digits.
    int damaged = 0;
    int firstDamaged = 0;
    bool cutShort = false;
    int lineNumber = 1;
    size_t start = headerEnd + 1;
    while (start < text.size()) {
        ++lineNumber;
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            cutShort = true;
            break;
        }
        std::string key;
        Value value;
        // emplace runs only for a line that parsed, and does not overwrite, so the first of two
        // lines with the same key wins.
        bool kept = parseLine(text.substr(start, end - start), key, value) &&
                    out.emplace(std::move(key), value).second; // a repeated key is damage too
        if (!kept) {
            if (damaged == 0) {
                firstDamaged = lineNumber;
            }
            ++damaged;
        }
        start = end + 1;
    }
    if (damaged > 0) {
        damage = format("%d damaged line(s), the first at line %d", damaged, firstDamaged);
    }
    if (cutShort) {
        damage += damaged > 0 ? " and the last line cut short" : "the last line cut short";
    }
    return true;
}

// The map is sorted by key, so equal values give equal bytes. writeLocked relies on this to see
// that nothing needs writing.
std::string UserDefault::serialize(const std::map<std::string, Value>& values) {
    std::string text(HEADER);
    text += '\n';
    for (const auto& [key, value] : values) {
        if (std::holds_alternative<bool>(value)) {
            text += "bool\t" + key + (std::get<bool>(value) ? "\t1\n" : "\t0\n");
        } else {
            text += "int\t" + key + "\t" + std::to_string(std::get<int>(value)) + "\n";
        }
    }
    return text;
}

void UserDefault::change(const std::string& key, Change next) {
    if (!isValidKey(key)) {
        log("UserDefault: refused key \"%s\" (empty, or holds a tab, CR, LF or NUL)", printable(key).c_str());
        return;
    }
    refresh();
    auto found = values.find(key);
    bool holds = found != values.end() && found->second == next.value;
    bool higher = next.raise && found != values.end() && std::holds_alternative<int>(found->second) &&
                  std::get<int>(found->second) >= std::get<int>(next.value);
    // Returns early only when nothing is pending. With older unwritten changes around, even a
    // repeated value goes on to flush, which gives them another try.
    if ((holds || higher) && changes.empty()) {
        return;
    }
    auto pending = changes.find(key);
    // With 150 still unwritten, a raise to 120 keeps 150; replacing the pending change would lose
    // the better number.
    if (next.raise && pending != changes.end() && std::get_if<int>(&pending->second.value) != nullptr &&
        std::get<int>(pending->second.value) > std::get<int>(next.value)) {
        next.value = pending->second.value; // a lower score never replaces a higher unwritten one
    }
    changes[key] = next;
    // Done before the write, so getters see the new value even when flush fails or memoryOnly is
    // set.
    values = withChanges(values);
    flush();
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    change(key, {value, false});
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    change(key, {value, false});
}

int UserDefault::raiseIntegerForKey(const std::string& key, int value) {
    change(key, {value, true});
    // Read back because another process may have stored more: raising to 90 when the file holds
    // 120 returns 120. For a refused key the lookup falls back to value itself.
    int stored = getIntegerForKey(key, value);
    return stored > value ? stored : value;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    refresh();
    auto found = values.find(key);
    // Types are not converted: a key stored as the integer 1 gives defaultValue here, not true.
    if (found == values.end() || !std::holds_alternative<bool>(found->second)) {
        return defaultValue;
    }
    return std::get<bool>(found->second);
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    refresh();
    auto found = values.find(key);
    if (found == values.end() || !std::holds_alternative<int>(found->second)) {
        return defaultValue;
    }
    return std::get<int>(found->second);
}

bool UserDefault::flush() {
    ensureLoaded();
    // In memory-only mode the changes stay pending, and a flush after the mode is turned off would
    // write them.
    if (changes.empty() || memoryOnly) {
        return true;
    }
    std::string failure;
    if (writeLocked(failure)) {
        return true;
    }
    // An empty failure means that writeLocked declined to replace the file and left the message to
    // sayNotSaved, so nothing is logged twice.
    if (!failure.empty()) {
        log("UserDefault: cannot write %s (%s), the old file is kept",
            joinPath(dataDirectory, FILE_NAME).c_str(), failure.c_str());
    }
    return false;
}

// Under the lock: the file as other copies left it, with this process's changes over it.
bool UserDefault::writeLocked(std::string& failure) {
    std::error_code folderError;
    // Comes before the lock because the lock file lives in this folder. A folder that already
    // exists is no error.
    std::filesystem::create_directories(dataDirectory, folderError);
    if (folderError) {
        failure = "cannot create the folder " + dataDirectory + ": " + folderError.message();
        return false;
    }
    // Held until the function returns, so reading, merging and replacing form one step for other
    // copies. Reading before taking the lock could overwrite a value stored in between.
    StoreLock lock(joinPath(dataDirectory, LOCK_NAME));
    if (!lock.held()) {
        failure = lock.why();
        return false;
    }
    removeLeftoverTemps(dataDirectory);
    FileRead now = FileRead::of(joinPath(dataDirectory, FILE_NAME));
    if (!now.mayReplace()) {
        // Nothing is written, but the newest content still reaches the getters, with the pending
        // changes over it.
        take(now);
        // Said here too when the file changed only in its mode since it was read.
        sayNotSaved(joinPath(dataDirectory, FILE_NAME) + ": " + now.problem);
        return false;
    }
    std::map<std::string, Value> fromFile;
    std::string damage;
    // The result is not needed: for a missing file or one with a wrong header, fromFile is empty
    // and the new file holds just the changes.
    parse(now.text, fromFile, damage);
    // This is where a raise meets the current file, so a larger number stored by another copy
    // since the last refresh is kept.
    std::map<std::string, Value> merged = withChanges(fromFile);
    std::string text = serialize(merged);
    // Another copy may already have stored the same values; with equal bytes the file is left
    // untouched.
    if (now.status == FileRead::MISSING || text != now.text) {
        if (!AtomicFile::write(dataDirectory, FILE_NAME, text, failure)) {
            // Returns before changes is cleared, so the next flush tries the same changes again.
            return false;
        }
    }
    changes.clear();
    values = std::move(merged);
    // Status and text now describe what the file holds, so the next refresh finds no difference
    // and does not parse our own write.
    lastStatus = FileRead::WHOLE;
    lastText = std::move(text);
    return true;
}

} // namespace eng
