// `veltrane --headless --autoplay MODE` through the real program: a whole game to its result and
// the JSON summary on standard output.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/Image.h"

#include "support/TestHost.h"

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs the program with dir as its data folder.
ProgramRun runProgramIn(const std::string& dir, const std::string& arguments) {
    const std::string command = std::string(VELTRANE_BINARY) + " --headless --no-jvm --data-dir " + dir +
                                " " + arguments + " 2>/dev/null";
    ProgramRun run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            run.out.append(buffer, n);
        }
        run.status = pclose(pipe);
    }
    return run;
}

// Runs the program with a fresh data folder, removed afterwards.
ProgramRun runProgram(const std::string& arguments) {
    const std::string dir = TestHost::makeTempDir();
    ProgramRun run = runProgramIn(dir, arguments);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return run;
}

// The text after "key": in a flat JSON object, up to the next comma or brace; empty without it.
std::string rawField(const std::string& json, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    const size_t at = json.find(tag);
    if (at == std::string::npos) {
        return "";
    }
    const size_t begin = at + tag.size();
    return json.substr(begin, json.find_first_of(",}", begin) - begin);
}

// The number of a field, or NaN.
double field(const std::string& json, const std::string& key) {
    const std::string raw = rawField(json, key);
    char* end = nullptr;
    const double value = std::strtod(raw.c_str(), &end);
    return raw.empty() || *end != '\0' ? std::nan("") : value;
}

// The text of a string field without its quotes.
std::string text(const std::string& json, const std::string& key) {
    const std::string raw = rawField(json, key);
    return raw.size() >= 2 && raw.front() == '"' && raw.back() == '"' ? raw.substr(1, raw.size() - 2) : "";
}

TEST(AutoplayCommand, WinsAWholeEasyGameAndPrintsTheSummary) {
    const ProgramRun run = runProgram("--seed 1 --autoplay easy --no-render");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(text(run.out, "result"), "win") << run.out;
    EXPECT_EQ(field(run.out, "mode"), 1);
    EXPECT_EQ(field(run.out, "level"), 50) << "every wave was called";
    EXPECT_GT(field(run.out, "lives"), 0);
    EXPECT_GT(field(run.out, "score"), 0);
    const double frames = field(run.out, "frames");
    EXPECT_GT(frames, 1000);
    // Frames of the animation interval, 1/30 s.
    EXPECT_NEAR(field(run.out, "seconds"), frames / 30.0, frames / 30.0 * 1e-3);
}

TEST(AutoplayCommand, ALostGameReportsNoLivesEvenWhenTwoCreepsEscapeInTheLosingFrame) {
    // The built-in player does not hold Hard to the end; with this seed two creeps leave in the
    // frame that takes the last life, and the game's own count goes below zero.
    const ProgramRun run = runProgram("--seed 12 --autoplay hard --no-render");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(text(run.out, "result"), "lose") << run.out;
    EXPECT_EQ(field(run.out, "lives"), 0);
    EXPECT_GT(field(run.out, "level"), 10);
}

TEST(AutoplayCommand, AFrameCapEndsTheGameUnfinishedWithWhatItReached) {
    const ProgramRun run = runProgram("--seed 1 --autoplay hard --no-render --frames 300 --size 1024x768");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(text(run.out, "result"), "unfinished") << run.out;
    EXPECT_EQ(field(run.out, "mode"), 3);
    EXPECT_EQ(field(run.out, "frames"), 300);
    EXPECT_GE(field(run.out, "level"), 1);
    // The shortest walk across the board, 30 cells at 108 units a second, takes 12.5 s.
    EXPECT_EQ(field(run.out, "lives"), 20) << "nothing escapes in the first 10 s";
}

TEST(AutoplayCommand, AScreenshotAfterARunWithoutDrawingShowsTheBoardAsItStands) {
    const std::string dir = TestHost::makeTempDir();
    const std::string png = dir + "/last.png";
    const ProgramRun run = runProgramIn(
        dir, "--seed 2 --autoplay easy --no-render --frames 900 --size 1024x768 --screenshot " + png);
    ASSERT_EQ(run.status, 0) << run.out;
    eng::Image image;
    ASSERT_TRUE(image.initWithImageFile(png));
    ASSERT_EQ(image.getWidth(), 1024);
    ASSERT_EQ(image.getHeight(), 768);
    // A frame never drawn is black; the game screen is not.
    long long sum = 0;
    const std::vector<uint8_t>& rgba = image.getRGBA();
    for (size_t i = 0; i < rgba.size(); i += 4) {
        sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
    }
    EXPECT_GT(sum / static_cast<long long>(rgba.size() / 4), 60) << "mean brightness of the screenshot";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
