#pragma once
// The desktop host's command line.

#include <cstdint>
#include <optional>
#include <string>

struct HostOptions {
    bool headless = false;
    int width = 1440;
    int height = 960;
    std::optional<uint64_t> seed;
    std::string dataDir;    // empty: the per-user preference folder
    std::string assetDir;   // empty: the build's asset folder
    std::string scriptFile; // "-" reads standard input
    int frames = -1;        // frames to run after the script; -1: the default
    float dt = 0;           // fixed frame time; 0: the animation interval
    std::string screenshot; // PNG written after the last frame
    int autoplay = 0;       // difficulty mode for the built-in player; 0: off
    int lookahead = 0;      // copies the built-in player plays ahead with at once; 0: none
    bool render = true;     // false: frames run the game without drawing it (--no-render)
    bool noJvm = false;
    bool savedGame = true; // false (--no-saved-game): start without the saved game and leave it as it is
    bool help = false;
    bool version = false;
    // --fullscreen (true) or --window (false) for this run; unset: as the player last left it.
    std::optional<bool> fullscreen;
};

// Parses argv into options. Returns false with a message for an unknown flag, a missing or
// malformed value; options are left partly filled then.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

// The synopsis printed after a command-line error.
const char* hostUsage();
// What --help prints: the synopsis, every option, the keys and the gamepad, and where the data
// folder is (dataFolder: the one this run would use).
std::string hostHelp(const std::string& dataFolder);
// The per-user data folder a run without --data-dir uses, worked out without creating it (on
// Linux), or a note that there is none.
std::string defaultDataFolder();
