/*
 * Follows a growing log file by byte position and hands out its newly finished lines. Construction
 * notes the file's current size. Each takeNewLines call compares the size with that position,
 * reads the bytes between, cuts them at newlines, repairs them to valid UTF-8 and keeps the lines
 * JsonCheck accepts. The position then moves past what was consumed; it is the one state that
 * changes between calls. JsonCheck is a one-shot cursor over a text: its methods move a shared
 * position forward and return false at the first mismatch.
 */
#include "PlatformLog.h"

#include "engine/Log.h"
#include "engine/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace {

// A strict recursive-descent check; the lines go into the dump as raw JSON, so one broken line
// must not break the whole dump.
class JsonCheck {
  public:
    explicit JsonCheck(std::string_view text) : text(text) {}

    // Starts at objectValue rather than value, so a bare array, string or number is refused. The
    // final position test refuses anything after the closing brace, such as a second object on the
    // same line.
    bool object() {
        space();
        if (!objectValue(0)) {
            return false;
        }
        space();
        return at == text.size();
    }

  private:
    // Bounds the recursion, and so the stack, for deeply nested input. The outer object is depth 0
    // and its members depth 1; a value at depth 65 is refused.
    static constexpr int MAX_DEPTH = 64;

    bool value(int depth) {
        space();
        if (at >= text.size() || depth > MAX_DEPTH) {
            return false;
        }
        switch (text[at]) {
        case '{':
            return objectValue(depth);
        case '[':
            return arrayValue(depth);
        case '"':
            return stringValue();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        // No other value can start here, so a stray character such as ']' after a comma ends up in
        // number(), which fails for want of a digit. That is how "[1,]" is refused.
        default:
            return number();
        }
    }

    bool objectValue(int depth) {
        if (!eat('{')) {
            return false;
        }
        space();
        if (eat('}')) {
            return true;
        }
        // After a comma the loop demands another key, so a trailing comma as in {"a":1,} fails in
        // stringValue. Duplicate keys are not looked for.
        do {
            space();
            if (!stringValue()) {
                return false;
            }
            space();
            if (!eat(':') || !value(depth + 1)) {
                return false;
            }
            space();
        } while (eat(','));
        return eat('}');
    }

    bool arrayValue(int depth) {
        if (!eat('[')) {
            return false;
        }
        space();
        if (eat(']')) {
            return true;
        }
        do {
            if (!value(depth + 1)) {
                return false;
            }
            space();
        } while (eat(','));
        return eat(']');
    }

    bool stringValue() {
        if (!eat('"')) {
            return false;
        }
        while (at < text.size()) {
            const auto c = static_cast<unsigned char>(text[at++]);
            if (c == '"') {
                return true;
            }
            // Raw control characters must be escaped in JSON. Bytes from 0x80 up pass unchecked,
            // because takeNewLines has already made the line valid UTF-8.
            if (c < 0x20) {
                return false;
            }
            if (c != '\\') {
                continue;
            }
            if (at >= text.size()) {
                return false;
            }
            const char escaped = text[at++];
            if (escaped == 'u') {
                for (int i = 0; i < 4; ++i) {
                    if (at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at++]))) {
                        return false;
                    }
                }
            } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
                return false;
            }
        }
        return false;
    }

    bool number() {
        eat('-');
        // After a leading 0 no more digits are taken: for "01" this method succeeds with the
        // position on the 1, and the caller then fails because it finds neither a comma nor a
        // closing bracket.
        if (eat('0')) {
            // no leading zeros
        } else if (!digits()) {
            return false;
        }
        if (eat('.') && !digits()) {
            return false;
        }
        if (eat('e') || eat('E')) {
            if (!eat('+')) {
                eat('-');
            }
            if (!digits()) {
                return false;
            }
        }
        return true;
    }

    bool digits() {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        return at > start;
    }

    bool word(std::string_view expected) {
        if (text.substr(at, expected.size()) != expected) {
            return false;
        }
        at += expected.size();
        return true;
    }

    // Moves only on a match, so a failed call doubles as a test for an optional character.
    bool eat(char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }

    void space() {
        // Just the four whitespace characters JSON allows; std::isspace would also accept form
        // feed and vertical tab.
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) {
            ++at;
        }
    }

    std::string_view text;
    std::size_t at = 0;
};

// A missing or unreadable file counts as empty instead of throwing, so a log that does not exist
// yet is read from its first byte once it appears.
std::uintmax_t fileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

} // namespace

// The offset is computed from the member path, which works because path is declared before offset
// in the class and is therefore initialized first.
PlatformLog::PlatformLog(const std::string& dataDir)
    : path((std::filesystem::path(dataDir) / "platform.log").string()), offset(fileSize(path)) {}

bool PlatformLog::isJsonObject(std::string_view text) {
    return JsonCheck(text).object();
}

std::vector<std::string> PlatformLog::takeNewLines() {
    std::vector<std::string> lines;
    const std::uintmax_t size = fileSize(path);
    // With offset 500 and a size of 120, reading restarts at 0 and takes the 120 bytes. This also
    // keeps the unsigned size - offset below from wrapping around.
    if (size < offset) {
        offset = 0;
    }
    if (size == offset) {
        return lines;
    }
    // Binary mode keeps file positions equal to byte counts on platforms that translate line ends;
    // the '\r' of a CRLF is removed by hand below.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return lines;
    }
    file.seekg(static_cast<std::streamoff>(offset));
    // The platform side writes lines of a few hundred bytes; a file that grew by more than this
    // at once is read a part at a time.
    constexpr std::uintmax_t MAX_CHUNK = 4u << 20;
    std::string chunk(static_cast<std::size_t>(std::min(size - offset, MAX_CHUNK)), '\0');
    file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // Fewer bytes may arrive than asked for, for example if the file shrank meanwhile; the padding
    // zeros must not be taken for content.
    chunk.resize(static_cast<std::size_t>(file.gcount()));

    std::size_t start = 0;
    for (std::size_t end = chunk.find('\n'); end != std::string::npos; end = chunk.find('\n', start)) {
        std::string line = chunk.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        // The lines go into the dump as they are: whatever wrote them, the dump stays valid UTF-8.
        line = eng::toValidUtf8(line);
        if (isJsonObject(line)) {
            lines.push_back(std::move(line));
        } else {
            eng::log("platform.log: skipped a line that is not a JSON object: %.80s", line.c_str());
        }
    }
    // Whatever follows the last newline is a line still being written, unless it fills a whole
    // part: a line that long is not one of the platform side's.
    if (start == 0 && chunk.size() == MAX_CHUNK) {
        eng::log("platform.log: skipped %zu bytes without a line end", chunk.size());
        // Without this step the offset would stay put and each later call would read the same part
        // again. The rest of the long line is then judged as a line of its own.
        start = chunk.size();
    }
    // Counts bytes of the chunk, not of the repaired lines, whose length may differ. For a chunk
    // of {} plus newline plus {"a" the offset grows by 3, and the unfinished 4 bytes are read
    // again next time.
    offset += start;
    return lines;
}
