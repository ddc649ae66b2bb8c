// Feeds arbitrary bytes to the key-value store's file reader. Whatever it keeps must be writable
// again: every key fits on one line, and the kept values written in the file format read back
// as the same values without damage.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {

using Values = std::map<std::string, eng::UserDefault::Value>;

void check(bool condition, const char* what) {
    if (!condition) {
        eng::log("store fuzzer: broken promise: %s", what);
        std::abort();
    }
}

// The file format of the store's header comment, written out independently of its writer.
std::string written(const Values& values) {
    std::string text = "veltrane-store 1\n";
    for (const auto& [key, value] : values) {
        if (const bool* flag = std::get_if<bool>(&value)) {
            text += "bool\t" + key + "\t" + (*flag ? "1" : "0") + "\n";
        } else {
            text += "int\t" + key + "\t" + std::to_string(std::get<int>(value)) + "\n";
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Values values;
    std::string damage;
    if (!eng::UserDefault::parse(text, values, damage)) {
        check(values.empty(), "a text that is not a store kept values");
        return 0;
    }
    for (const auto& entry : values) {
        const std::string& key = entry.first;
        check(!key.empty() && key.find_first_of(std::string_view("\t\r\n\0", 4)) == std::string::npos,
              "a kept key cannot be written as one line");
    }

    Values again;
    std::string againDamage;
    check(eng::UserDefault::parse(written(values), again, againDamage),
          "the kept values do not write a store");
    check(againDamage.empty(), "the kept values, written again, read as damaged");
    check(again == values, "the kept values, written again, read as other values");
    return 0;
}
