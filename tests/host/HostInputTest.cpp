// The host's outside inputs: command-line flags and driver script lines, good and bad.

#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "host/HostOptions.h"
#include "host/Script.h"

namespace {

// Feeds script lines and command lines to their parsers and checks the result or the reason given
// for refusing them. Tables drive the broad tests: a good row is checked for its command kind, a
// bad one for a part of its message. Separate tests cover kept values, line numbers, shortened
// messages, the line length limit and a stream that fails while being read. ScriptReader takes one
// command at a time from a stream, while parseScript handles a whole text and keeps the commands
// before the first bad line.
struct ScriptCase {
    const char* line;
    bool ok;
    ScriptCommand::Kind kind;
    const char* errorPart; // part of the message for a bad line
};

bool parseArgs(std::vector<const char*> args, HostOptions& options, std::string& error) {
    // The program's name goes in front because argv[0] holds it on a real command line. args is a
    // copy, so the caller's list stays as it was.
    args.insert(args.begin(), "veltrane");
    return parseHostOptions(static_cast<int>(args.size()), args.data(), options, error);
}

} // namespace

TEST(HostScript, ParsesEveryCommandAndRejectsBadLinesWithAReason) {
    // Several bad rows hold text that strtod would accept, such as nan, 0x1p-3 (0.125) and +5, so
    // the parser has to be stricter than the C library. The row of twenty nines is beyond 64 bits
    // and must be refused rather than wrapped. Blank and comment lines are valid and give NONE.
    const ScriptCase cases[] = {
        {"", true, ScriptCommand::NONE, ""},
        {"   # only a comment", true, ScriptCommand::NONE, ""},
        {"frames 10 # trailing comment", true, ScriptCommand::FRAMES, ""},
        {"dt 0.5", true, ScriptCommand::DT, ""},
        {"until-game", true, ScriptCommand::UNTIL_GAME, ""},
        {"until-game 90", true, ScriptCommand::UNTIL_GAME, ""},
        {"down 100.5 -20", true, ScriptCommand::DOWN, ""},
        {"move 1 2", true, ScriptCommand::MOVE, ""},
        {"up 1 2", true, ScriptCommand::UP, ""},
        {"tap 1430 330", true, ScriptCommand::TAP, ""},
        {"screen-down 3 4", true, ScriptCommand::SCREEN_DOWN, ""},
        {"screen-move 3 4", true, ScriptCommand::SCREEN_MOVE, ""},
        {"screen-up 3 4", true, ScriptCommand::SCREEN_UP, ""},
        {"background", true, ScriptCommand::BACKGROUND, ""},
        {"foreground", true, ScriptCommand::FOREGROUND, ""},
        {"screenshot out.png", true, ScriptCommand::SCREENSHOT, ""},
        {"dump", true, ScriptCommand::DUMP, ""},
        {"dump state.json", true, ScriptCommand::DUMP, ""},
        {"jump 1 2", false, ScriptCommand::NONE, "unknown command 'jump'"},
        {"frames", false, ScriptCommand::NONE, "takes 1 argument"},
        {"frames -3", false, ScriptCommand::NONE, "whole number"},
        {"frames 2.5", false, ScriptCommand::NONE, "whole number"},
        {"frames 99999999999999999999", false, ScriptCommand::NONE, "whole number"},
        {"dt 0", false, ScriptCommand::NONE, "above 0"},
        {"dt nan", false, ScriptCommand::NONE, "above 0"},
        {"tap 1", false, ScriptCommand::NONE, "takes 2 arguments"},
        {"tap x y", false, ScriptCommand::NONE, "two numbers"},
        {"tap 1e30 5", false, ScriptCommand::NONE, "two numbers"},
        {"background now", false, ScriptCommand::NONE, "takes 0 arguments"},
        {"screenshot", false, ScriptCommand::NONE, "takes 1 argument"},
        {"dt 0x1p-3", false, ScriptCommand::NONE, "above 0"},
        {"tap 0x10 5", false, ScriptCommand::NONE, "two numbers"},
        {"tap +5 5", false, ScriptCommand::NONE, "two numbers"},
    };
    for (const ScriptCase& c : cases) {
        // A fresh command and message for each row, so that nothing left by the row before can
        // make a check pass.
        ScriptCommand command;
        std::string error;
        // For a bad row only the message is checked further; its kind column is not used.
        EXPECT_EQ(parseScriptLine(c.line, command, error), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(command.kind, c.kind) << c.line;
        } else {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.line << " -> " << error;
        }
    }
}

TEST(HostScript, CommandArgumentsAreKept) {
    ScriptCommand command;
    std::string error;
    ASSERT_TRUE(parseScriptLine("down 100.5 -20", command, error));
    EXPECT_FLOAT_EQ(command.x, 100.5f);
    EXPECT_FLOAT_EQ(command.y, -20.0f);
    ASSERT_TRUE(parseScriptLine("until-game", command, error));
    // Without a number the command still gets a count, and it has to be greater than 46.
    EXPECT_GT(command.count, 46) << "the default must outlast the loading screen";
    ASSERT_TRUE(parseScriptLine("dump state.json", command, error));
    EXPECT_EQ(command.path, "state.json");
}

TEST(HostScript, AWholeScriptStopsAtTheFirstBadLineNamingIt) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(parseScript("frames 1\n# fine\ntap 1 2\nfly away\nframes 2\n", commands, error));
    EXPECT_EQ(error, "line 4: unknown command 'fly'");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].line, 3);
}

TEST(HostScript, ALongLineOrWordIsRefusedWithAShortMessage) {
    ScriptCommand command;
    std::string error;
    const std::string word(300, 'w');
    EXPECT_FALSE(parseScriptLine(word, command, error));
    // The message quotes the first 40 bytes of the word and gives its full length, so a huge word
    // cannot flood the output.
    EXPECT_EQ(error, "unknown command '" + std::string(40, 'w') + "...' (300 bytes)");
    EXPECT_FALSE(parseScriptLine("frames " + std::string(100, '9'), command, error));
    EXPECT_EQ(error,
              "'frames' wants a whole number from 0, not '" + std::string(40, '9') + "...' (100 bytes)");
    // A cut never splits a character.
    std::string accents;
    for (int i = 0; i < 30; ++i) {
        accents += "\xC3\xA9";
    }
    EXPECT_FALSE(parseScriptLine(" x" + accents, command, error));
    // The word is x and 30 two-byte characters, 61 bytes. A cut at 40 would fall inside the 20th
    // character, so 39 bytes stay: the x and 19 characters, which are the 38 bytes taken here.
    EXPECT_EQ(error, "unknown command 'x" + accents.substr(0, 38) + "...' (61 bytes)");

    // The limit itself is allowed: one byte more is refused, while 4096 spaces below pass as a
    // blank line. The length therefore counts even when the line holds nothing.
    EXPECT_FALSE(parseScriptLine(std::string(MAX_SCRIPT_LINE_BYTES + 1, ' '), command, error));
    EXPECT_EQ(error, "longer than 4096 bytes");
    EXPECT_TRUE(parseScriptLine(std::string(MAX_SCRIPT_LINE_BYTES, ' '), command, error));

    // The reader stops at the limit without reading the whole line.
    std::istringstream in("frames 1\n" + std::string(1000000, 'a') + "\nframes 2\n");
    ScriptReader reader(in);
    ASSERT_TRUE(reader.next(command, error));
    EXPECT_FALSE(reader.next(command, error));
    EXPECT_EQ(error, "line 2: longer than 4096 bytes");
    EXPECT_LT(in.tellg(), 10000) << "read on past the limit";
}

// A stream buffer whose reads fail after its text, as a failing disk does.
class FailingBuffer : public std::streambuf {
  public:
    // The parameter hides the member of the same name and has been moved from, so the body must
    // say this->text. The read area points into the member's characters, which is why it is set
    // after the member is built.
    explicit FailingBuffer(std::string text) : text(std::move(text)) {
        setg(this->text.data(), this->text.data(), this->text.data() + this->text.size());
    }

  protected:
    // Called once the given text is used up. Throwing, where returning end of file would be usual,
    // makes a broken read different from a script that simply ends.
    int_type underflow() override {
        throw std::ios_base::failure("read failed", std::make_error_code(std::errc::io_error));
    }

  private:
    // Owns the characters that the read area points to, so it must not be changed while the buffer
    // is in use.
    std::string text;
};

TEST(HostScript, AReadErrorStopsTheScriptWithTheLineAndTheReason) {
    // The third line breaks off at "fra". It must be reported as unreadable, neither run nor
    // called an unknown command.
    FailingBuffer buffer("frames 1\ntap 1 2\nfra");
    std::istream in(&buffer);
    std::vector<ScriptCommand> commands;
    ScriptReader reader(in);
    ScriptCommand command;
    std::string error;
    // next returns false at a failure, so the loop alone does not tell why it stopped; the message
    // checked below does.
    while (reader.next(command, error)) {
        commands.push_back(command);
    }
    EXPECT_EQ(commands.size(), 2u);
    // The reason is taken from the same error code that the buffer throws, so the check follows
    // the platform's wording.
    EXPECT_EQ(error,
              "line 3: the script could not be read: " + std::make_error_code(std::errc::io_error).message());
}

TEST(HostOptions, ParsesTheWholeCommandLine) {
    HostOptions options;
    std::string error;
    // Each option is given a value to look for below, and all are parsed in one call, so an option
    // that took its neighbour's value would show.
    ASSERT_TRUE(parseArgs({"--headless", "--size",   "1024x768",    "--seed",       "42",    "--data-dir",
                           "/tmp/d",     "--assets", "/tmp/a",      "--script",     "-",     "--frames",
                           "5",          "--dt",     "0.25",        "--screenshot", "s.png", "--autoplay",
                           "hard",       "--no-jvm", "--no-render", "--lookahead",  "6"},
                          options, error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.width, 1024);
    EXPECT_EQ(options.height, 768);
    // The seed is optional. If it were not set, value_or would give 0 and the comparison with 42
    // would fail.
    EXPECT_EQ(options.seed.value_or(0), 42u);
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_EQ(options.assetDir, "/tmp/a");
    EXPECT_EQ(options.scriptFile, "-");
    EXPECT_EQ(options.frames, 5);
    EXPECT_FLOAT_EQ(options.dt, 0.25f);
    EXPECT_EQ(options.screenshot, "s.png");
    // The mode name is stored as a number: "hard" becomes 3.
    EXPECT_EQ(options.autoplay, 3);
    EXPECT_EQ(options.lookahead, 6);
    EXPECT_TRUE(options.noJvm);
    // The flag is --no-render but the field says whether to draw, so giving the flag makes it
    // false.
    EXPECT_FALSE(options.render);
}

TEST(HostOptions, RejectsBadFlagsWithAClearMessage) {
    // Some rows are well formed and still refused: 10x10 has the right shape, and --lookahead 2 is
    // within 0 to 64 but needs --autoplay beside it. The values -1 and 65 lie just outside that
    // range. A leading space, a plus sign and hexadecimal are refused too, though strtod would
    // take them.
    const std::vector<std::pair<std::vector<const char*>, const char*>> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--size"}, "--size needs a value"},
        {{"--size", "1024"}, "WIDTHxHEIGHT"},
        {{"--size", "10x10"}, "WIDTHxHEIGHT"},
        {{"--seed", "-1"}, "non-negative"},
        {{"--frames", "ten"}, "whole number"},
        {{"--dt", "0"}, "seconds"},
        {{"--autoplay", "impossible"}, "easy, medium, hard"},
        {{"--dt", " 0.1"}, "seconds"},
        {{"--dt", "0x1p-3"}, "seconds"},
        {{"--dt", "+0.1"}, "seconds"},
        {{"--size", " 100x100"}, "WIDTHxHEIGHT"},
        {{"--data-dir", ""}, "--data-dir wants a folder"},
        {{"--lookahead"}, "--lookahead needs a value"},
        {{"--lookahead", "-1"}, "--lookahead wants a whole number from 0 to 64"},
        {{"--lookahead", "65"}, "--lookahead wants a whole number from 0 to 64"},
        {{"--lookahead", "two"}, "--lookahead wants a whole number from 0 to 64"},
        {{"--lookahead", "2"}, "give --autoplay MODE too"},
    };
    for (const auto& [args, message] : cases) {
        // Fresh options for each row, because a flag kept from an earlier one could change the
        // outcome, as --autoplay would for --lookahead.
        HostOptions options;
        std::string error;
        EXPECT_FALSE(parseArgs(args, options, error)) << args.front();
        EXPECT_NE(error.find(message), std::string::npos) << args.front() << " -> " << error;
    }
}
