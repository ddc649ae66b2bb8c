/*
 * Turns argv into a HostOptions and builds the texts for --help and for command-line errors. One
 * loop matches each flag by its exact spelling and takes the following argument where the flag
 * needs a value; the small parsers above it convert that text and check its range. The first bad
 * argument ends the parse with a message in error. Rules that join --autoplay with other settings
 * run after the loop, so the order of the flags on the line does not matter to them.
 */
#include "host/HostOptions.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "engine/StringUtils.h"
#include "engine/UserDefault.h"

namespace {

// Takes the whole text or refuses it: from_chars stops at the first character that is no digit, so
// "60x" leaves ptr short of end and fails, as do an empty text, a leading space or a plus sign. A
// number too big for long long comes back as an error code rather than wrapped. A number outside
// min to max is still stored in out, so callers pass a local and copy it after success.
bool parseInt(const std::string& text, long long min, long long max, long long& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && out >= min && out <= max;
}

// The range test also refuses NaN, since a comparison with NaN is false. The caller passes the
// option field itself, which may hold a refused number after a failure.
bool parseFloat(const std::string& text, float min, float max, float& out) {
    return eng::parseDecimal(text, out) && out >= min && out <= max;
}

// Splits at the first x: "1024x768" gives "1024" and "768", while "1024x768x2" fails because
// "768x2" is no whole number. Both sides go through locals, so width and height change together or
// not at all.
bool parseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !parseInt(text.substr(0, x), 64, 8192, w) ||
        !parseInt(text.substr(x + 1), 64, 8192, h)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// 0 stands for an unknown word, which is free to use because HostOptions keeps 0 for autoplay
// being off.
int parseMode(const std::string& text) {
    if (text == "1" || text == "easy") {
        return 1;
    }
    if (text == "2" || text == "medium") {
        return 2;
    }
    if (text == "3" || text == "hard") {
        return 3;
    }
    return 0;
}

} // namespace

const char* hostUsage() {
    return "usage: veltrane [--headless] [--size WxH] [--seed N] [--data-dir DIR] [--assets DIR]\n"
           "                [--script FILE|-] [--frames N] [--dt SECONDS] [--screenshot FILE.png]\n"
           "                [--autoplay easy|medium|hard] [--lookahead N] [--no-render] [--no-jvm]\n"
           "                [--no-saved-game] [--fullscreen|--window] [--version] [--help]\n";
}

// The result is meant for display: without a usable folder it is a sentence, not a path, so it
// must not be opened or created.
std::string defaultDataFolder() {
    // The store's own choice, so that --help names the folder a run really uses.
    const std::string folder = eng::UserDefault::defaultDataDirectory();
    return folder.empty() ? std::string("none (no absolute XDG_DATA_HOME or HOME; give --data-dir DIR)")
                          : folder;
}

// Nothing ties this text to the parser. A new flag has to be added by hand to hostUsage, to this
// list and to parseHostOptions, and a changed default such as 1440x960 has to be changed here as
// well as in HostOptions.
std::string hostHelp(const std::string& dataFolder) {
    std::string text = hostUsage();
    text += "\n"
            "Options:\n"
            "  --headless           no window: software renderer on an offscreen surface, recorded audio\n"
            "  --size WxH           window or surface size in points (default 1440x960; 1024x768 gives\n"
            "                       the narrow layout)\n"
            "  --seed N             seeds the one random generator: a seeded headless run replays frame\n"
            "                       for frame\n"
            "  --data-dir DIR       where settings, best scores, the saved game and platform.log live\n"
            "  --assets DIR         the asset folder (default: the installed one)\n"
            "  --script FILE|-      headless driver script ('-' reads standard input)\n"
            "  --frames N           frames to run after the script (default 60 without a script)\n"
            "  --dt SECONDS         fixed frame time (default: the game's 1/30 s)\n"
            "  --screenshot FILE    PNG of the last frame\n"
            "  --autoplay MODE      a built-in player plays a whole game (easy, medium or hard) and\n"
            "                       prints a JSON summary\n"
            "  --lookahead N        with --autoplay: the player tries N variants ahead at each level\n"
            "  --no-render          frames run the game without drawing it\n"
            "  --no-jvm             do not start the embedded JVM of the desktop platform side\n"
            "  --no-saved-game      start without the saved game and leave it untouched\n"
            "  --fullscreen         start in fullscreen (this run only)\n"
            "  --window             start in a window (this run only)\n"
            "  --version            print the version and exit\n"
            "  --help, -h           print this help and exit\n"
            "\n"
            "Keys:\n"
            "  Space  Play / Pause            N    Next Level          1-6  palette tower\n"
            "  Esc    close the topmost dialog, or Pause while the game runs\n"
            "  F11    fullscreen on and off (remembered for the next start)\n"
            "  F      fast forward 1x, 2x, 4x\n"
            "  R      keep the creeps' current routes drawn on the board, or stop\n"
            "\n"
            "Gamepad: the left stick or the d-pad moves a pointer, A presses, B is Esc, the\n"
            "shoulder buttons change the speed like F.\n"
            "\n"
            "Data folder: ";
    text += dataFolder;
    text += "\n";
    return text;
}

bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // Fetches the argument after the current flag and moves i onto it, so the loop does not
        // read it as a flag of its own. It is taken as it stands even with a leading dash, which
        // is what lets "--script -" through. On failure error is already set and the branches
        // below just return false.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = flag + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--no-jvm") {
            options.noJvm = true;
        } else if (flag == "--no-render") {
            options.render = false;
        } else if (flag == "--no-saved-game") {
            options.savedGame = false;
        } else if (flag == "--help" || flag == "-h") {
            // Parsing goes on after --help and --version, so a bad argument later on the line
            // still makes the whole parse fail.
            options.help = true;
        } else if (flag == "--version") {
            options.version = true;
        } else if (flag == "--fullscreen" || flag == "--window") {
            const bool on = flag == "--fullscreen";
            // The optional tells "not given yet" from "given as false", so the clash is found in
            // either order while the same flag given twice passes.
            if (options.fullscreen && *options.fullscreen != on) {
                error = "--fullscreen and --window ask for opposite things: give one";
                return false;
            }
            options.fullscreen = on;
        } else if (flag == "--size") {
            if (!value(v)) {
                return false;
            }
            if (!parseSize(v, options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT between 64 and 8192, not '" + v + "'";
                return false;
            }
        } else if (flag == "--seed") {
            long long seed = 0;
            if (!value(v)) {
                return false;
            }
            // The upper bound is that of the signed type parseInt works in, so the cast below
            // keeps the value. Seed 0 is a real seed, distinct from an unset one.
            if (!parseInt(v, 0, INT64_MAX, seed)) {
                error = "--seed wants a non-negative integer, not '" + v + "'";
                return false;
            }
            options.seed = static_cast<uint64_t>(seed);
        } else if (flag == "--data-dir") {
            if (!value(options.dataDir)) {
                return false;
            }
            if (options.dataDir.empty()) {
                // Empty would mean the real preference folder: a script that meant a test folder
                // must not change the player's settings.
                error = "--data-dir wants a folder, not an empty string";
                return false;
            }
        } else if (flag == "--assets") {
            // An empty value is accepted here and equals the field's default, as if the flag had
            // not been given.
            if (!value(options.assetDir)) {
                return false;
            }
        } else if (flag == "--script") {
            if (!value(options.scriptFile)) {
                return false;
            }
        } else if (flag == "--frames") {
            long long frames = 0;
            if (!value(v)) {
                return false;
            }
            // The lower bound keeps -1, the mark for the default count, out of reach of the
            // command line; the upper one fits an int, so the cast below loses nothing.
            if (!parseInt(v, 0, 100000000, frames)) {
                error = "--frames wants a whole number from 0, not '" + v + "'";
                return false;
            }
            options.frames = static_cast<int>(frames);
        } else if (flag == "--dt") {
            if (!value(v)) {
                return false;
            }
            // Zero is refused because a dt of 0 in HostOptions means that no fixed frame time was
            // asked for.
            if (!parseFloat(v, 0.0001f, 10.0f, options.dt)) {
                error = "--dt wants seconds between 0.0001 and 10, not '" + v + "'";
                return false;
            }
        } else if (flag == "--screenshot") {
            if (!value(options.screenshot)) {
                return false;
            }
        } else if (flag == "--lookahead") {
            long long copies = 0;
            if (!value(v)) {
                return false;
            }
            if (!parseInt(v, 0, 64, copies)) {
                error = "--lookahead wants a whole number from 0 to 64, not '" + v + "'";
                return false;
            }
            options.lookahead = static_cast<int>(copies);
        } else if (flag == "--autoplay") {
            if (!value(v)) {
                return false;
            }
            options.autoplay = parseMode(v);
            if (options.autoplay == 0) {
                error = "--autoplay wants easy, medium, hard or 1 to 3, not '" + v + "'";
                return false;
            }
        } else {
            error = "unknown option '" + flag + "'";
            return false;
        }
    }
    // Checked after the loop because --lookahead may stand before --autoplay. "--lookahead 0"
    // passes without --autoplay, as it asks for nothing.
    if (options.lookahead > 0 && options.autoplay == 0) {
        // Only the built-in player plays ahead: without it the flag would do nothing unseen.
        error = "--lookahead is for the built-in player: give --autoplay MODE too";
        return false;
    }
    if (options.autoplay != 0) {
        // The built-in player plays a game of its own: a player's saved game is neither taken up
        // nor replaced, and copies playing at once on one folder do not take each other's games.
        options.savedGame = false;
    }
    return true;
}
