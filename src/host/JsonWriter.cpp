/*
 * Appends JSON text to one string as the calls come, without building a tree. Values and opening
 * brackets go through separate(), which decides on a comma from afterKey and a stack with one flag
 * per open container. Callers must pair each begin with its end and follow each key with a value.
 */
#include "host/JsonWriter.h"

#include <cmath>
#include <cstdio>

#include "engine/StringUtils.h"

// For [1,2] the first value finds the flag true, writes no comma and clears it; the second finds
// it false and writes one. At top level the stack is empty and no comma is written.
void JsonWriter::separate() {
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!first.empty()) {
        if (!first.back()) {
            out += ',';
        }
        first.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    out += '{';
    first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    out += '}';
    // Uncovers the parent's flag, already cleared when this container began, so the next sibling
    // gets its comma.
    first.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    out += '[';
    first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    out += ']';
    first.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(const std::string& name) {
    value(name);
    out += ':';
    // Set after value(), whose separate() would otherwise use the flag up before the key's own
    // value came.
    afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::value(const std::string& rawText) {
    separate();
    out += '"';
    // Keys and log lines may hold any bytes; what is printed must stay valid UTF-8 JSON.
    const std::string text = eng::toValidUtf8(rawText);
    // Unsigned, because bytes from 0x80 up could be negative as plain char and fall into the
    // control-character branch.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return *this;
}

JsonWriter& JsonWriter::value(bool b) {
    separate();
    out += b ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::value(int number) {
    return value(static_cast<long long>(number));
}

JsonWriter& JsonWriter::value(long long number) {
    separate();
    out += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(double number) {
    separate();
    if (!std::isfinite(number)) {
        out += "null";
        return *this;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", number);
    out += buffer;
    return *this;
}

JsonWriter& JsonWriter::value(float number) {
    separate();
    eng::appendShortestFloat(out, number);
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out += "null";
    return *this;
}

JsonWriter& JsonWriter::raw(const std::string& json) {
    separate();
    out += json;
    return *this;
}
