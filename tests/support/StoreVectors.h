#pragma once
// The shared store test vectors (tests/data/store_vectors.txt): store files and the integers every
// reader of them must keep. The game's reader and the desktop platform side's Java reader both run
// them, so the leaderboard shows what the game stored.

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/UserDefault.h"

namespace store_vectors {

struct Vector {
    std::string what;
    std::string bytes;    // the store file
    std::string integers; // "{key=value, ...}" in key byte order
};

inline std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        char next = text[++i];
        if (next == 't') {
            out += '\t';
        } else if (next == 'n') {
            out += '\n';
        } else if (next == 'r') {
            out += '\r';
        } else if (next == 'x' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += next;
        }
    }
    return out;
}

// The vectors of the file, plus a file larger than the store's limit, which is made here.
inline std::vector<Vector> load() {
    const std::filesystem::path file =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "store_vectors.txt";
    std::vector<Vector> vectors;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        size_t first = line.find('\t');
        size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos) {
            std::string what = "a malformed vector line: ";
            what += line;
            vectors.push_back({what, "", "?"});
            continue;
        }
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
        std::string expected(1, '{');
        expected += unescape(line.substr(second + 1));
        expected += '}';
        vectors.push_back(
            {line.substr(0, first), unescape(line.substr(first + 1, second - first - 1)), expected});
    }
    std::string oversized = "veltrane-store 1\nint\tbestscore_1\t4275\n";
    oversized.append(5 << 20, 'x');
    oversized += "\nint\tlate\t9\n";
    vectors.push_back(
        {"larger than the limit: the complete lines within it count", oversized, "{bestscore_1=4275}"});
    return vectors;
}

// The integers of a store's values as a vector states them.
inline std::string integersOf(const std::map<std::string, eng::UserDefault::Value>& values) {
    std::string out = "{";
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value)) {
            out += (out.size() > 1 ? ", " : "") + key + "=" + std::to_string(*number);
        }
    }
    return out + "}";
}

} // namespace store_vectors
