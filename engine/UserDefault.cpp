#include "engine/UserDefault.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/StringUtils.h"

namespace eng {

namespace {

constexpr const char* kFileName = "UserDefault.kv";
constexpr std::string_view kHeader = "veltrane-store 1";
// The store holds a handful of settings; anything this large is not ours.
constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;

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
    auto [next, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && next == end;
}

// One key line; false when it is damaged.
bool parseLine(std::string_view line, std::string& key, UserDefault::Value& value) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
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
    key.assign(name);
    return true;
}

std::string joinPath(const std::string& folder, const char* name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

UserDefault& UserDefault::getInstance() {
    static UserDefault instance;
    return instance;
}

std::string UserDefault::defaultDataDirectory() {
    char* pref = SDL_GetPrefPath("veltrane", "veltrane");
    if (pref == nullptr) {
        return ".";
    }
    std::string folder = pref;
    SDL_free(pref);
    return folder;
}

void UserDefault::setDataDirectory(const std::string& directory) {
    dataDirectory = directory.empty() ? defaultDataDirectory() : directory;
    load();
}

const std::string& UserDefault::getDataDirectory() const {
    ensureLoaded();
    return dataDirectory;
}

std::string UserDefault::getFilePath() const {
    return joinPath(getDataDirectory(), kFileName);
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
    ensureLoaded();
    return values;
}

void UserDefault::load() const {
    loaded = true;
    values.clear();
    dirty = false;
    std::string path = joinPath(dataDirectory, kFileName);

    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        if (errno == ENOENT) {
            log("UserDefault: no store at %s yet, using defaults", path.c_str());
        } else {
            log("UserDefault: cannot read %s (%s), using defaults", path.c_str(), std::strerror(errno));
        }
        return;
    }
    std::string text;
    char chunk[4096];
    size_t got;
    bool tooLarge = false;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
        if (text.size() > kMaxFileBytes) {
            tooLarge = true;
            break;
        }
    }
    bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError || tooLarge) {
        log("UserDefault: %s is %s, using defaults", path.c_str(), readError ? "unreadable" : "too large");
        return;
    }

    std::string damage;
    if (!parse(text, values, damage)) {
        log("UserDefault: %s is not a store file (first line damaged or cut short), using defaults",
            path.c_str());
        return;
    }
    if (!damage.empty()) {
        log("UserDefault: %s: %s; kept %zu good value(s)", path.c_str(), damage.c_str(), values.size());
    }
}

bool UserDefault::parse(std::string_view text, std::map<std::string, Value>& out, std::string& damage) {
    out.clear();
    damage.clear();
    size_t headerEnd = text.find('\n');
    std::string_view header = text.substr(0, headerEnd);
    if (!header.empty() && header.back() == '\r') {
        header.remove_suffix(1);
    }
    if (header != kHeader || headerEnd == std::string_view::npos) {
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

void UserDefault::set(const std::string& key, Value value) {
    if (!isValidKey(key)) {
        log("UserDefault: refused key \"%s\" (empty, or holds a tab, CR, LF or NUL)", printable(key).c_str());
        return;
    }
    ensureLoaded();
    auto found = values.find(key);
    if (found != values.end() && found->second == value && !dirty) {
        return;
    }
    values[key] = value;
    flush();
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, value);
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, value);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    ensureLoaded();
    auto found = values.find(key);
    if (found == values.end() || !std::holds_alternative<bool>(found->second)) {
        return defaultValue;
    }
    return std::get<bool>(found->second);
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    ensureLoaded();
    auto found = values.find(key);
    if (found == values.end() || !std::holds_alternative<int>(found->second)) {
        return defaultValue;
    }
    return std::get<int>(found->second);
}

bool UserDefault::flush() {
    ensureLoaded();
    std::string text(kHeader);
    text += '\n';
    for (const auto& [key, value] : values) {
        if (std::holds_alternative<bool>(value)) {
            text += "bool\t" + key + (std::get<bool>(value) ? "\t1\n" : "\t0\n");
        } else {
            text += "int\t" + key + "\t" + std::to_string(std::get<int>(value)) + "\n";
        }
    }

    std::string failure;
    if (!AtomicFile::write(dataDirectory, kFileName, text, failure)) {
        log("UserDefault: cannot write %s (%s), the old file is kept",
            joinPath(dataDirectory, kFileName).c_str(), failure.c_str());
        dirty = true;
        return false;
    }
    dirty = false;
    return true;
}

bool UserDefault::flushPending() {
    return !dirty || flush();
}

} // namespace eng
