/*
 * Turns script text into ScriptCommand values, one line at a time. ScriptReader::next fetches a
 * line with readLine, hands it to parseScriptLine and repeats until a line yields a command,
 * adding the line number to the command or to the error. parseScriptLine cuts the comment, splits
 * the rest into words and checks the verb, the number of arguments and their ranges before it sets
 * the kind. parseScript runs the same reader over a string and collects the results, so both
 * routes accept the same language.
 */
#include "host/Script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/StringUtils.h"

namespace {

// Splits at runs of whitespace, with no quoting or escaping, so a file name in a script cannot
// contain a space.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// The whole word must be a number from 0 to 100000000: "12x" fails because parsing stops early,
// "-1" fails the range, and an overflowing number sets ec. out may already be written when the
// result is false.
bool toCount(const std::string& text, long long& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && out >= 0 && out <= 100000000;
}

// The size limit is strict: 999999 passes, 1000000 does not. As with toCount, out means something
// only when the result is true.
bool toNumber(const std::string& text, float& out) {
    return eng::parseDecimal(text, out) && std::isfinite(out) && std::fabs(out) < 1e6f;
}

// A word of a refused line as the message quotes it: a script line may be long, the message stays short.
std::string quoted(const std::string& word) {
    constexpr size_t SHOWN = 40;
    if (word.size() <= SHOWN) {
        return "'" + word + "'";
    }
    size_t cut = SHOWN;
    // word[cut] is the first byte left out. While it is a UTF-8 continuation byte the cut moves
    // back: with a two-byte character at bytes 39 and 40, the cut goes from 40 to 39 and the
    // character is dropped whole.
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) {
        --cut; // not inside a UTF-8 sequence
    }
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string shown(1, '\'');
    shown.append(word, 0, cut);
    shown += "...' (";
    shown += std::to_string(word.size());
    shown += " bytes)";
    return shown;
}

struct Verb {
    const char* name;
    ScriptCommand::Kind kind;
};

// The verbs that take exactly an X and a Y; they differ only in the kind they set, so one loop in
// parseScriptLine handles them.
constexpr Verb POINT_VERBS[] = {
    {"down", ScriptCommand::DOWN},
    {"move", ScriptCommand::MOVE},
    {"up", ScriptCommand::UP},
    {"tap", ScriptCommand::TAP},
    {"screen-down", ScriptCommand::SCREEN_DOWN},
    {"screen-move", ScriptCommand::SCREEN_MOVE},
    {"screen-up", ScriptCommand::SCREEN_UP},
};

// One line without its newline, at most limit + 1 bytes of it (the rest stays unread: a line
// over the limit stops the run anyway). False at the end of the stream.
bool readLine(std::istream& in, std::string& line, size_t limit) {
    line.clear();
    // Reads the buffer directly because the stream's own read functions would catch an exception
    // from it and merely set badbit. This way a read error reaches the handler in
    // ScriptReader::next with its message.
    std::streambuf* buffer = in.rdbuf();
    if (!in.good() || buffer == nullptr) {
        return false;
    }
    for (;;) {
        int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // A last line without a newline is still delivered; the eofbit then makes the
            // following call return false at the check above.
            in.setstate(std::ios::eofbit);
            return !line.empty();
        }
        if (c == '\n') {
            return true;
        }
        line.push_back(static_cast<char>(c));
        if (line.size() > limit) {
            return true;
        }
    }
}

} // namespace

bool parseScriptLine(const std::string& rawText, ScriptCommand& command, std::string& error) {
    command = ScriptCommand{};
    // The length is checked before the comment is cut off, so a long comment counts towards the
    // limit too.
    if (rawText.size() > MAX_SCRIPT_LINE_BYTES) {
        error = "longer than " + std::to_string(MAX_SCRIPT_LINE_BYTES) + " bytes";
        return false;
    }
    // Without a '#', find gives npos and substr keeps the whole line. A '#' inside a word also
    // starts a comment: "dump a#b" writes to "a".
    std::string text = rawText.substr(0, rawText.find('#'));
    std::vector<std::string> words = splitWords(text);
    command = ScriptCommand{};
    // A blank line is a success with kind NONE, which ScriptReader::next uses to pass over it.
    if (words.empty()) {
        return true;
    }
    const std::string& verb = words[0];
    size_t args = words.size() - 1;
    auto wantArgs = [&](size_t min, size_t max) {
        if (args < min || args > max) {
            error = quoted(verb) + " takes " +
                    (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                    " argument" + (max == 1 ? "" : "s");
            return false;
        }
        return true;
    };
    for (const Verb& v : POINT_VERBS) {
        if (verb == v.name) {
            if (!wantArgs(2, 2)) {
                return false;
            }
            if (!toNumber(words[1], command.x) || !toNumber(words[2], command.y)) {
                error = quoted(verb) + " wants two numbers, not " + quoted(words[1] + " " + words[2]);
                return false;
            }
            // Set after the arguments have passed, here and for the verbs below, so a refused line
            // leaves the kind at NONE even if x or y was already filled.
            command.kind = v.kind;
            return true;
        }
    }
    if (verb == "frames") {
        if (!wantArgs(1, 1)) {
            return false;
        }
        if (!toCount(words[1], command.count)) {
            error = "'frames' wants a whole number from 0, not " + quoted(words[1]);
            return false;
        }
        command.kind = ScriptCommand::FRAMES;
    } else if (verb == "dt") {
        if (!wantArgs(1, 1)) {
            return false;
        }
        if (!toNumber(words[1], command.x) || command.x <= 0 || command.x > 10) {
            error = "'dt' wants seconds above 0 and at most 10, not " + quoted(words[1]);
            return false;
        }
        command.kind = ScriptCommand::DT;
    } else if (verb == "until-game") {
        if (!wantArgs(0, 1)) {
            return false;
        }
        // The frame limit when the script gives none; toCount overwrites it if there is an
        // argument.
        command.count = 1000;
        if (args == 1 && !toCount(words[1], command.count)) {
            error = "'until-game' wants a whole number of frames, not " + quoted(words[1]);
            return false;
        }
        command.kind = ScriptCommand::UNTIL_GAME;
    } else if (verb == "background" || verb == "foreground") {
        if (!wantArgs(0, 0)) {
            return false;
        }
        command.kind = verb == "background" ? ScriptCommand::BACKGROUND : ScriptCommand::FOREGROUND;
    } else if (verb == "screenshot") {
        if (!wantArgs(1, 1)) {
            return false;
        }
        command.kind = ScriptCommand::SCREENSHOT;
        command.path = words[1];
    } else if (verb == "dump") {
        if (!wantArgs(0, 1)) {
            return false;
        }
        command.kind = ScriptCommand::DUMP;
        if (args == 1) {
            command.path = words[1];
        }
    } else {
        error = "unknown command " + quoted(verb);
        return false;
    }
    return true;
}

// At the end of the stream error is left untouched, which is how a caller tells it from a failure.
// Stop calling after a bad line: the unread rest of an overlong one would come back as a new line.
bool ScriptReader::next(ScriptCommand& command, std::string& error) {
    std::string line;
    for (;;) {
        try {
            if (!readLine(in, line, MAX_SCRIPT_LINE_BYTES)) {
                return false;
            }
        } catch (const std::ios_base::failure& failure) {
            // The stream's buffer throws on a read error (a folder, a failing disk).
            error = "line " + std::to_string(lineNumber + 1) + ": the script could not be read: " +
                    (failure.code() ? failure.code().message() : std::string(failure.what()));
            // Makes readLine refuse at once on a later call instead of reading the failed buffer
            // again.
            in.setstate(std::ios::badbit);
            return false;
        }
        ++lineNumber;
        std::string message;
        if (!parseScriptLine(line, command, message)) {
            error = "line " + std::to_string(lineNumber) + ": " + message;
            return false;
        }
        if (command.kind != ScriptCommand::NONE) {
            command.line = lineNumber;
            return true;
        }
    }
}

// Pass error in empty: the result is read from it, since next returns false both at the end and on
// failure. Commands are appended, and those before a bad line stay in the vector.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error) {
    std::istringstream in(text);
    ScriptReader reader(in);
    ScriptCommand command;
    while (reader.next(command, error)) {
        commands.push_back(command);
    }
    return error.empty();
}
