#pragma once
// Persistent key-value store of booleans and integers. Every write replaces the file atomically
// (through AtomicFile), so a crash leaves the old or the new values, never a mix.
// A missing or corrupt file reads as defaults (one log line), never a crash.

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class UserDefault {
  public:
    using Value = std::variant<bool, int>;

    static UserDefault& getInstance();

    // Folder of the store file "UserDefault.kv"; reloads the values from there. The file is text:
    // first line "veltrane-store 1", then one line per key: "bool<TAB>key<TAB>0|1" or
    // "int<TAB>key<TAB>decimal" (the desktop platform side reads it too). Every line ends with a
    // newline; a file whose last line does not was cut short, and that line is dropped.
    // An empty directory means the default one. The folder is created on the first write.
    void setDataDirectory(const std::string& directory);
    // The folder in use; until one is set, the default (decided, and the file read, on first use).
    const std::string& getDataDirectory() const;
    // SDL's per-user preference folder for the game, or the working folder when there is none.
    static std::string defaultDataDirectory();
    // Forgets the values in memory and reads the file again (a restart, for tests).
    void reload();

    // The stored value, or defaultValue when the key is absent or holds the other type.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    // Store and write the file at once. A key that is empty or holds a tab, CR, LF or NUL cannot
    // be written as a line and is refused (one log line). Storing the value a key already has
    // writes nothing.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    // Writes the file (the setters already do; kept for callers that batch). False, with one log
    // line, when it cannot be written; the old file then stays as it was.
    bool flush();
    // Writes the file only when it lags behind the values in memory (an earlier write failed);
    // true when nothing is left unwritten. Never writes a store that was not changed.
    bool flushPending();

    const std::map<std::string, Value>& getAll() const;
    std::string getFilePath() const;

    // Reads the text of a store file without touching the disk (load uses it). False, with out
    // empty, when the first line is not the header or lacks its newline. Otherwise true with every
    // good line in out; damaged lines, repeated keys (the first stays) and a last line without its
    // newline are dropped and described in damage, which stays empty for a clean file.
    static bool parse(std::string_view text, std::map<std::string, Value>& out, std::string& damage);

  private:
    void ensureLoaded() const;
    void load() const;
    void set(const std::string& key, Value value);
    // Loading is deferred to first use so that setting a folder first never touches the default one.
    mutable bool loaded = false;
    mutable std::string dataDirectory;
    mutable std::map<std::string, Value> values;
    mutable bool dirty = false; // the file lags behind the values in memory (a write failed)
};

} // namespace eng
