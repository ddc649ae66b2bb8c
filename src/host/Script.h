#pragma once
// The headless driver's script language, one command per line ('#' starts a comment):
//   frames N | dt S | until-game [MAX_FRAMES] | down X Y | move X Y | up X Y | tap X Y
//   screen-down X Y | screen-move X Y | screen-up X Y | background | foreground
//   screenshot FILE | dump [FILE]
// Touch coordinates of down/move/up/tap are game-layer design units; screen-* are screen points.

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

struct ScriptCommand {
    enum Kind {
        NONE, // blank or comment line
        FRAMES,
        DT,
        UNTIL_GAME,
        DOWN,
        MOVE,
        UP,
        TAP,
        SCREEN_DOWN,
        SCREEN_MOVE,
        SCREEN_UP,
        BACKGROUND,
        FOREGROUND,
        SCREENSHOT,
        DUMP,
    };
    Kind kind = NONE;
    long long count = 0; // frames, until-game limit
    float x = 0, y = 0;  // touch point; dt in x
    std::string path;    // screenshot, dump (empty: standard output)
    int line = 0;
};

// A longer line is refused before it is read to its end, so a script cannot exhaust memory.
constexpr size_t MAX_SCRIPT_LINE_BYTES = 4096;

// Parses one line. Returns false with a message (without the "line N: " prefix) for a bad line.
bool parseScriptLine(const std::string& text, ScriptCommand& command, std::string& error);

// Reads one line at a time from a stream, so the driver can run each command before reading the
// next. Blank and comment lines are passed over.
class ScriptReader {
  public:
    explicit ScriptReader(std::istream& in) : in(in) {}
    // The next command: true with it filled; false at the end of the stream, or after a bad line
    // or a read error (error then says "line N: message").
    bool next(ScriptCommand& command, std::string& error);

  private:
    std::istream& in;
    int lineNumber = 0;
};

// Parses a whole script; stops at the first bad line with "line N: message".
bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error);
