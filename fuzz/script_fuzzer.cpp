// Feeds arbitrary bytes to the headless driver's script parser. An accepted script holds only
// commands the driver can run (values in their ranges, lines in order); a refused one names its
// line, and that line on its own is refused too.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "host/Script.h"

namespace {

// Writes the message to stderr and then aborts, because libFuzzer takes an abort as a finding and
// keeps the input that caused it.
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "script fuzzer: broken promise: %s\n", what);
        std::abort();
    }
}

// Picks out the kinds whose x and y are a touch position. A kind that is not listed here falls to
// the default and gets no coordinate limit in checkCommand.
bool isPointCommand(ScriptCommand::Kind kind) {
    switch (kind) {
    case ScriptCommand::DOWN:
    case ScriptCommand::MOVE:
    case ScriptCommand::UP:
    case ScriptCommand::TAP:
    case ScriptCommand::SCREEN_DOWN:
    case ScriptCommand::SCREEN_MOVE:
    case ScriptCommand::SCREEN_UP:
        return true;
    default:
        return false;
    }
}

// The meaning of x depends on the kind: it is the frame time of a DT command and a coordinate of a
// touch command, so each range is tested only behind its own kind.
void checkCommand(const ScriptCommand& c) {
    check(c.kind != ScriptCommand::NONE, "a blank line became a command");
    check(std::isfinite(c.x) && std::isfinite(c.y), "a command holds a number that is not finite");
    if (c.kind == ScriptCommand::DT) {
        check(c.x > 0 && c.x <= 10, "a frame time out of range was accepted");
    }
    if (isPointCommand(c.kind)) {
        check(std::fabs(c.x) < 1e6f && std::fabs(c.y) < 1e6f, "a touch point out of range was accepted");
    }
    if (c.kind == ScriptCommand::FRAMES || c.kind == ScriptCommand::UNTIL_GAME) {
        check(c.count >= 0 && c.count <= 100000000, "a frame count out of range was accepted");
    }
    if (c.kind == ScriptCommand::SCREENSHOT) {
        check(!c.path.empty(), "a screenshot without a file was accepted");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptCommand> commands;
    std::string error;
    const bool accepted = parseScript(text, commands, error);

    int previousLine = 0;
    // Runs before accepted is looked at, so the commands kept from a refused script must hold to
    // the same limits.
    for (const ScriptCommand& c : commands) {
        checkCommand(c);
        // Strictly greater, starting from 0: line numbers begin at 1, and one line may give at
        // most one command.
        check(c.line > previousLine, "commands are out of line order");
        previousLine = c.line;
    }
    if (accepted) {
        check(error.empty(), "an accepted script has an error message");
        return 0;
    }

    // "line N: message": line N alone gives the same message.
    int number = 0;
    int consumed = 0;
    check(std::sscanf(error.c_str(), "line %d: %n", &number, &consumed) == 1 && consumed > 0 && number > 0,
          "a refusal does not start with its line number");
    check(previousLine < number, "commands after the refused line were kept");
    std::istringstream in(text);
    std::string line;
    // Reads number lines, each overwriting the last, so line ends up holding the refused one,
    // counted from 1.
    for (int i = 0; i < number; ++i) {
        check(static_cast<bool>(std::getline(in, line)), "the refused line is past the end of the script");
    }
    ScriptCommand alone;
    std::string aloneError;
    check(!parseScriptLine(line, alone, aloneError), "the refused line is accepted on its own");
    // The message for a single line carries no line number, so the prefix is put back before
    // comparing.
    check(error == "line " + std::to_string(number) + ": " + aloneError, "the refusal's message differs");
    return 0;
}
