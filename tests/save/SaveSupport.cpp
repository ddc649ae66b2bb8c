#include "SaveSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace savetest {

namespace {

// Top-level members of a JSON object as [key start, value end) ranges; enough for the dumps,
// whose strings escape quotes with a backslash.
struct Member {
    std::string key;
    size_t begin; // the opening quote of the key
    size_t end;   // one past the value
};

std::vector<Member> members(const std::string& json) {
    std::vector<Member> out;
    int depth = 0;
    bool inString = false;
    bool expectKey = false; // the next string at depth 1 is a key
    bool readingKey = false;
    size_t keyStart = 0;
    std::string key;
    auto close = [&](size_t i) {
        if (!key.empty()) {
            out.push_back({key, keyStart, i});
            key.clear();
        }
    };
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                if (readingKey) {
                    key = json.substr(keyStart + 1, i - keyStart - 1);
                    readingKey = false;
                }
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            if (depth == 1 && expectKey) {
                readingKey = true;
                expectKey = false;
                keyStart = i;
            }
        } else if (c == '{' || c == '[') {
            ++depth;
            expectKey = depth == 1;
        } else if (c == '}' || c == ']') {
            if (depth == 1) {
                close(i);
            }
            --depth;
        } else if (c == ',' && depth == 1) {
            close(i);
            expectKey = true;
        }
    }
    return out;
}

} // namespace

const char* chooserButton(int mode) {
    static const char* const buttons[] = {"398 835", "398 628", "398 412"};
    return buttons[mode - 1];
}

const char* paletteButton(int type) {
    static const char* const buttons[] = {"1430 330", "1620 330", "1815 330",
                                          "1430 135", "1620 135", "1815 135"};
    return buttons[type];
}

std::string boardPoint(int row, int col) {
    return std::to_string(45 * col + 45) + " " + std::to_string(45 * row + 45);
}

int runProgram(const std::string& dataDir, const std::string& script, unsigned seed, std::string& out,
               const std::string& extraFlags) {
    const std::string scriptPath =
        dataDir + "/../" + std::filesystem::path(dataDir).filename().string() + ".script";
    writeFile(scriptPath, script);
    const std::string command = std::string(VELTRANE_BINARY) +
                                " --headless --no-render --no-jvm --size 1920x1080" + " --seed " +
                                std::to_string(seed) + " --data-dir " + dataDir + " --script " + scriptPath +
                                " " + extraFlags + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    const int raw = pclose(pipe);
    std::remove(scriptPath.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::vector<std::string> dumpLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '{') {
            lines.push_back(line);
        }
    }
    return lines;
}

namespace {

std::string without(const std::string& json, std::initializer_list<const char*> dropped) {
    std::string out;
    size_t copied = 0;
    for (const Member& m : members(json)) {
        bool drop = false;
        for (const char* name : dropped) {
            drop = drop || m.key == name;
        }
        if (drop) {
            out.append(json, copied, m.begin - copied);
            copied = m.end + (json[m.end] == ',' ? 1 : 0);
        }
    }
    out.append(json, copied, std::string::npos);
    return out;
}

} // namespace

std::string comparable(const std::string& dump) {
    std::string out = without(
        dump, {"frame", "restored", "sounds", "log", "platform", "touchState", "entitySelected", "panel"});
    const std::string labels = field(out, "labels");
    if (!labels.empty()) {
        size_t at = out.find(labels);
        out.replace(at, labels.size(), without(labels, {"sellHint", "sold"}));
    }
    return out;
}

std::string field(const std::string& json, const std::string& name) {
    for (const Member& m : members(json)) {
        if (m.key == name) {
            size_t colon = json.find(':', m.begin + name.size() + 2);
            return json.substr(colon + 1, m.end - colon - 1);
        }
    }
    return "";
}

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-save-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string();
}

void removeDir(const std::string& dir) {
    std::error_code ec;
    if (!dir.empty()) {
        std::filesystem::remove_all(dir, ec);
    }
}

void copyFiles(const std::string& from, const std::string& to) {
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        if (entry.is_regular_file()) {
            std::filesystem::copy_file(entry.path(), std::filesystem::path(to) / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace savetest
