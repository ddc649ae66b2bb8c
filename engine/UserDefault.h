#pragma once
// Persistent key-value store of booleans and integers. Every write replaces the file atomically
// (temporary file, fsync, rename), so a crash leaves the old or the new values, never a mix.
// A missing or corrupt file reads as defaults (one log line), never a crash.

#include <map>
#include <string>
#include <variant>

namespace eng {

class UserDefault {
public:
    using Value = std::variant<bool, int>;

    static UserDefault& getInstance();

    // Folder of the store file "UserDefault.kv"; reloads the values from there. The file is text:
    // first line "veltrane-store 1", then one line per key: "bool<TAB>key<TAB>0|1" or
    // "int<TAB>key<TAB>decimal" (the desktop platform side reads it too).
    void setDataDirectory(const std::string& directory);
    const std::string& getDataDirectory() const { return dataDirectory; }

    // The stored value, or defaultValue when the key is absent or holds the other type.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    // Store and write the file at once.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    // Writes the file (the setters already do; kept for callers that batch).
    void flush();

    const std::map<std::string, Value>& getAll() const { return values; }
    std::string getFilePath() const;

private:
    void load();
    std::string dataDirectory;
    std::map<std::string, Value> values;
};

} // namespace eng
