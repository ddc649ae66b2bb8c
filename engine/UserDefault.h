#pragma once
// Persistent key-value store of booleans and integers, shared by every copy of the game that runs
// on one data folder. A write takes an exclusive lock on a file beside the store, reads the file
// again, applies only the keys this process changed and replaces the file atomically (through
// AtomicFile), so two copies never lose each other's values and a crash leaves old or new values.
// Reads read the file again, so they see what other copies wrote. A missing or damaged file reads
// as defaults (one log line), never a crash; a file that cannot be read whole is never replaced.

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
    // The per-user folder for the game ($XDG_DATA_HOME/veltrane/veltrane/ on Linux, SDL's
    // preference folder elsewhere); empty when there is none, never the working folder.
    static std::string defaultDataDirectory();
    // That folder from XDG_DATA_HOME, HOME and the account's home folder (each may be null);
    // empty when none of them is an absolute path.
    static std::string dataFolderFrom(const char* xdgDataHome, const char* home, const char* accountHome);
    // Forgets the values in memory, this process's unwritten changes included, and reads the file
    // again (a restart, for tests).
    void reload();

    // The stored value, or defaultValue when the key is absent or holds the other type.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    // Store and write the file at once. A key that is empty or holds a tab, CR, LF or NUL cannot
    // be written as a line and is refused (one log line). Storing the value a key already has
    // writes nothing.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    // A best score: stores value unless the key already holds an integer at least as large, the
    // comparison made under the lock against the file as it is then, so the stored number never
    // goes down whatever other copies write. Returns the larger of the two.
    int raiseIntegerForKey(const std::string& key, int value);
    // Writes this process's unwritten changes (the setters already do; kept for callers that
    // batch). True when there is nothing left to write. False, with one log line, when the file
    // cannot be written (the old file then stays as it was) or must be left as it is because it
    // could not be read whole or is read-only (said once per folder); the changes stay in memory
    // and are written by the next successful write.
    bool flush();
    // While set, changes stay in memory and the folder is only read, never written: a copy of
    // the game that plays ahead on its own must leave no settings or best scores behind.
    void setMemoryOnly(bool memoryOnly) { this->memoryOnly = memoryOnly; }

    const std::map<std::string, Value>& getAll() const;
    std::string getFilePath() const;

    // Reads the text of a store file without touching the disk (load uses it). False, with out
    // empty, when the first line is not the header or lacks its newline. Otherwise true with every
    // good line in out; damaged lines, repeated keys (the first stays) and a last line without its
    // newline are dropped and described in damage, which stays empty for a clean file.
    static bool parse(std::string_view text, std::map<std::string, Value>& out, std::string& damage);
    // The file text holding exactly these values, in key order.
    static std::string serialize(const std::map<std::string, Value>& values);

  private:
    struct Change {
        Value value;
        bool raise = false; // a best score: never lowers what the file holds
    };
    struct FileRead;

    void ensureLoaded() const;
    void load() const;
    // Reads the file again; parses it and logs its damage only when its bytes changed.
    void refresh() const;
    // Takes a read of the file as the values in memory, unless its bytes are the ones last taken.
    void take(const FileRead& read) const;
    void adopt(const FileRead& read) const;
    std::map<std::string, Value> withChanges(const std::map<std::string, Value>& fromFile) const;
    void change(const std::string& key, Change next);
    bool writeLocked(std::string& failure);
    void sayNotSaved(const std::string& why) const;

    // Loading is deferred to first use so that setting a folder first never touches the default one.
    mutable bool loaded = false;
    mutable std::string dataDirectory;
    mutable std::map<std::string, Value> values;   // the file as last read, this process's changes over it
    mutable std::map<std::string, Change> changes; // this process's changes the file does not hold yet
    mutable std::string lastText;                  // the bytes values were parsed from
    mutable int lastStatus = -1;                   // how the last read went (FileRead::Status)
    mutable bool notSavedSaid = false;             // "will not be saved" was logged for this folder
    bool memoryOnly = false;
};

} // namespace eng
