/*
 * Cuts members out of one-line JSON text, or reads one out, without building a parse tree. One
 * scan finds where each top-level member starts and ends, and the lookup and the removal both work
 * on those ranges, so the text that is kept stays byte for byte as it was. Nested members are not
 * seen by the scan; to reach them, a member's raw value is passed through the removal again.
 */
#include "support/DumpFields.h"

#include <initializer_list>
#include <vector>

namespace dumpfields {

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
    // An empty key means no member is open, so {} yields nothing.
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
                // Skips the escaped character, so \" does not end the string.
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
                // Until the next comma at depth 1, strings are values, not keys.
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
            // Takes the following comma too: dropping a from {"a":1,"b":2} cuts 1 to 6 and resumes
            // at 7, leaving {"b":2}.
            copied = m.end + (json[m.end] == ',' ? 1 : 0);
        }
    }
    out.append(json, copied, std::string::npos);
    return out;
}

std::string comparable(const std::string& dump) {
    std::string out = without(
        dump, {"frame", "restored", "sounds", "log", "platform", "touchState", "entitySelected", "panel"});
    const std::string labels = field(out, "labels");
    if (!labels.empty()) {
        // The text was just read from out, so the search always finds it.
        size_t at = out.find(labels);
        out.replace(at, labels.size(), without(labels, {"sellHint", "sold"}));
    }
    return out;
}

std::string field(const std::string& json, const std::string& name) {
    for (const Member& m : members(json)) {
        if (m.key == name) {
            // Starts just past the key's closing quote, so a colon inside the key is not taken for
            // the separator.
            size_t colon = json.find(':', m.begin + name.size() + 2);
            return json.substr(colon + 1, m.end - colon - 1);
        }
    }
    return "";
}

} // namespace dumpfields
