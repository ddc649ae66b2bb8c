/*
 * Turns modes, tower types and board cells into the tap coordinates that test scripts are made of,
 * and plays such scripts in a separate process. A run writes its script to disk, starts the
 * program through a shell and gathers its standard output, from which the dump lines are then
 * picked. The file helpers prepare and inspect the data folders between runs; whoever makes a
 * temporary folder also removes it.
 */
#include "SaveSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace savetest {

const char* chooserButton(int mode) {
    static const char* const BUTTONS[] = {"398 835", "398 628", "398 412"};
    // Modes start at 1, so mode 1 reads entry 0; the mode must be 1 to 3.
    return BUTTONS[mode - 1];
}

const char* paletteButton(int type) {
    static const char* const BUTTONS[] = {"1430 330", "1620 330", "1815 330",
                                          "1430 135", "1620 135", "1815 135"};
    return BUTTONS[type];
}

std::string boardPoint(int row, int col) {
    // The column gives x and the row gives y, so (9, 4) becomes "225 450".
    return std::to_string(45 * col + 45) + " " + std::to_string(45 * row + 45);
}

int runProgram(const std::string& dataDir, const std::string& script, unsigned seed, std::string& out,
               const std::string& extraFlags) {
    // Beside the data folder, not in it, so the script never becomes part of the data or of a copy
    // made by copyFiles.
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
    // Reads to the end before pclose, so a long output cannot leave the program blocked on a full
    // pipe.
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

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-save-XXXXXX").string();
    // mkdtemp fills in the X's in place, so it needs a writable buffer.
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
