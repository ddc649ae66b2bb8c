// Whole games played by the real `veltrane --headless` driver from the script files beside this
// test: an Easy game won with a maze and early calls, and an Easy game lost. Seeded, so each run
// replays the same game frame for frame.

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestHost.h"

namespace {

// Each test starts the driver as a separate process, reads its standard output to the end, and
// keeps the lines that look like JSON as dumps. The dumps are then checked by plain text search,
// not by a parser, so the expected strings depend on the exact field order and spacing the driver
// prints. Tests must check the exit status and the number of dumps before indexing them. The
// scripts are found through the path of this source file, so the source tree must be present when
// the tests run.
std::string scriptPath(const char* name) {
    return (std::filesystem::path(__FILE__).parent_path() / "scripts" / name).string();
}

// A status of -1 means the process could not be started or did not exit normally; otherwise it is
// the exit code.
struct DriverRun {
    int status = -1;
    std::vector<std::string> dumps; // the JSON lines, in order
};

// withPlatform: the desktop platform side runs in an embedded JVM (when the machine has one) and
// the dumps list the calls that reached it.
DriverRun runScript(const std::string& script, unsigned seed, bool withPlatform = false) {
    DriverRun run;
    // A fresh data directory for each run keeps saved settings and best scores from leaking
    // between runs; the best-score checks below rely on it.
    std::string dir = TestHost::makeTempDir();
    std::string flags = withPlatform ? " --headless --no-render" : " --headless --no-jvm --no-render";
    // Standard error goes to a file in that directory, which keeps it out of the test's output; it
    // is deleted with the directory at the end.
    std::string command = std::string(VELTRANE_BINARY) + flags + " --size 480x320 --seed " +
                          std::to_string(seed) + " --data-dir " + dir + " --script " + script + " 2>" + dir +
                          "/stderr.txt";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::string out;
    char buffer[65536];
    size_t n;
    // The pipe is drained before pclose, which waits for the driver: a driver blocked on a full
    // pipe would never exit. Lines are split only afterwards because one dump may span several
    // reads.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    // pclose gives a wait status, not an exit code. Exit code 3 arrives as 768 on Linux and is
    // decoded to 3, while death by a signal becomes -1.
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // Keeps lines that start with a brace and drops other output. From "{a}", "log", "{b}" the
    // dumps are "{a}" and "{b}", even when the last line has no newline, so a dump must be printed
    // on a single line.
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        std::string line = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.front() == '{') {
            run.dumps.push_back(line);
        }
        start = end == std::string::npos ? out.size() : end + 1;
    }
    std::error_code ec;
    // The overload with an error code does not throw for a file system error, so a failed clean-up
    // cannot fail the test.
    std::filesystem::remove_all(dir, ec);
    return run;
}

// The first top-level integer field of that name in a dump (the labels hold strings).
long long numberField(const std::string& json, const std::string& name) {
    // A plain scan: <regex> trips a false uninitialised-use warning in the sanitizer build.
    const std::string key = "\"" + name + "\":";
    // A match followed by a quote is a label's text and is passed over: with "gold":"80" before
    // "gold":0 the result is 0. The number must follow the colon directly; a minus sign is stepped
    // over for the digit check but kept for the conversion, which stops at the first character
    // after the digits.
    for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
        size_t digits = at + key.size();
        size_t first = digits < json.size() && json[digits] == '-' ? digits + 1 : digits;
        if (first < json.size() && json[first] >= '0' && json[first] <= '9') {
            return std::stoll(json.substr(digits));
        }
    }
    // Records a failure as well as returning 0, so a missing field cannot pass where 0 is the
    // expected value.
    ADD_FAILURE() << "no field " << name;
    return 0;
}

// Matches anywhere in the text, so callers include the key, and the closing bracket where a list
// must be complete.
bool has(const std::string& json, const std::string& text) {
    return json.find(text) != std::string::npos;
}

} // namespace

TEST(GameScript, AnEasyGameWonWithAMazeAndEarlyCalls) {
    DriverRun run = runScript(scriptPath("easy_win.txt"), 1);
    ASSERT_EQ(run.status, 0);
    // The first dump and the last two are used, the latter counted from the end, so the script may
    // print more in between.
    ASSERT_GE(run.dumps.size(), 3u);
    const std::string& start = run.dumps.front();
    EXPECT_TRUE(has(start, "\"towers\":[{"));
    EXPECT_EQ(numberField(start, "gold"), 0) << "the first sixteen towers took the 80 gold";
    EXPECT_TRUE(has(start, "\"dialogs\":[]"));

    const std::string& result = run.dumps[run.dumps.size() - 2];
    // The closing bracket makes this say that the result dialog is the only one open.
    EXPECT_TRUE(has(result, "\"dialogs\":[\"PopupWinLose\"]")) << result.substr(0, 600);
    EXPECT_EQ(numberField(result, "level"), 50);
    EXPECT_GT(numberField(result, "lives"), 0);
    EXPECT_TRUE(has(result, "\"creeps\":[]"));
    EXPECT_TRUE(has(result, "\"paused\":true"));
    long long score = numberField(result, "score");
    EXPECT_GT(score, 1000);
    // Equality holds because the run began with an empty data directory, with no earlier best
    // score to compete with.
    EXPECT_EQ(numberField(result, "bestscore_1"), score) << "the best score of Easy is stored";

    const std::string& closed = run.dumps.back();
    EXPECT_TRUE(has(closed, "\"panel\":{\"class\":\"WinLoseInfo\",\"title\":\"You Win!\"}"))
        << closed.substr(0, 900);
    EXPECT_TRUE(has(closed, "\"isClosed\":true"));
}

TEST(GameScript, AnEasyGameLostWithoutTowers) {
    DriverRun run = runScript(scriptPath("easy_lost.txt"), 1);
    ASSERT_EQ(run.status, 0);
    // The script's three dumps are the result, the screen after closing it, and the menu opened
    // after that.
    ASSERT_EQ(run.dumps.size(), 3u);
    const std::string& result = run.dumps[0];
    EXPECT_TRUE(has(result, "\"dialogs\":[\"PopupWinLose\"]")) << result.substr(0, 600);
    EXPECT_EQ(numberField(result, "lives"), 0);
    // The number above is the game's value; this quoted form is the text of the label, so the
    // display is checked too.
    EXPECT_TRUE(has(result, "\"lives\":\"0\""));
    EXPECT_EQ(numberField(result, "level"), 5);
    EXPECT_TRUE(has(result, "\"towers\":[]"));
    long long score = numberField(result, "score");
    EXPECT_GT(score, 0) << "the early calls score";
    // A lost game stores its best score as well.
    EXPECT_EQ(numberField(result, "bestscore_1"), score);

    const std::string& closed = run.dumps[1];
    EXPECT_TRUE(has(closed, "\"panel\":{\"class\":\"WinLoseInfo\",\"title\":\"Level Failed!\"}"))
        << closed.substr(0, 900);
    EXPECT_TRUE(has(closed, "\"towers\":[]")) << "the touch behind the dialog built nothing";
    EXPECT_TRUE(has(run.dumps[2], "\"dialogs\":[\"PopupMenu\"]"));
    EXPECT_TRUE(has(run.dumps[2], "\"paused\":true"));
}

TEST(GameScript, ScreenViewsAndTapEventsReachTheAnalyticsBridge) {
    DriverRun run = runScript(scriptPath("analytics.txt"), 1, true);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.dumps.size(), 2u);
    // Without a JVM no call is recorded, so there is nothing to compare. The run itself must still
    // have succeeded by then.
    if (has(run.dumps[0], "\"platform\":[]")) {
        GTEST_SKIP() << "no JVM for the desktop platform side on this machine";
    }
    // Stops inside the args list, just after an opening quote, so that each use can add the
    // screen's name and the closing characters.
    const std::string view =
        "{\"class\":\"GoogleAnalyticsHelper\",\"method\":\"sSendScreenView\",\"args\":[\"";
    // Both ends of the list are part of the text, so exactly these two calls, in this order, must
    // have been made.
    EXPECT_TRUE(
        has(run.dumps[0], "\"platform\":[" + view + "Main Game Scene\"]}," + view + "Easy Game Scene\"]}]"))
        << run.dumps[0].substr(run.dumps[0].find("\"platform\""));
    const std::string tap = "{\"class\":\"GoogleAnalyticsHelper\",\"method\":\"sSendEvent\",\"args\":[\"Main "
                            "Game\",\"Tap\",\"";
    // The list begins with the Sell tap, without the views of the first dump: a dump holds only
    // the calls made since the previous one.
    EXPECT_TRUE(has(run.dumps[1], "\"platform\":[" + tap + "Sell\",1]}," + tap + "Next Lv\",1]}," + tap +
                                      "Pause\",1]}," + tap + "Next Lv\",1]}]"))
        << run.dumps[1].substr(run.dumps[1].find("\"platform\""));
    // Agrees with the two Next Lv events above, the second of which comes after the Pause.
    EXPECT_EQ(numberField(run.dumps[1], "level"), 2);
}

TEST(GameScript, MediumAndHardGamesAndAResultSendTheirOwnScreenViews) {
    const std::string view =
        "{\"class\":\"GoogleAnalyticsHelper\",\"method\":\"sSendScreenView\",\"args\":[\"";
    const std::string tap = "{\"class\":\"GoogleAnalyticsHelper\",\"method\":\"sSendEvent\",\"args\":[\"Main "
                            "Game\",\"Tap\",\"";
    DriverRun modes = runScript(scriptPath("analytics_modes.txt"), 1, true);
    ASSERT_EQ(modes.status, 0);
    ASSERT_EQ(modes.dumps.size(), 1u);
    if (has(modes.dumps[0], "\"platform\":[]")) {
        GTEST_SKIP() << "no JVM for the desktop platform side on this machine";
    }
    // There is one dump, so a single list covers both modes. Main Game Scene appears only at its
    // start: changing from Normal to Hard does not send it again.
    EXPECT_TRUE(has(modes.dumps[0], "\"platform\":[" + view + "Main Game Scene\"]}," + view +
                                        "Normal Game Scene\"]}," + tap + "Play\",1]}," + tap +
                                        "Pause\",1]}," + view + "Hard Game Scene\"]}]"))
        << modes.dumps[0].substr(modes.dumps[0].find("\"platform\""));

    // The result dialog hands the screen back to the game scene after sending the result.
    DriverRun lost = runScript(scriptPath("easy_lost.txt"), 1, true);
    ASSERT_EQ(lost.status, 0);
    ASSERT_FALSE(lost.dumps.empty());
    const std::string& result = lost.dumps[0];
    const size_t finish = result.find("\"Finish Game\",\"Lose\"");
    // The closing bracket of the list ties this to the last call. The same view sent at the start
    // is followed by a comma and does not match.
    const size_t back = result.find(view + "Main Game Scene\"]}]");
    // Both must be found before they are compared: npos is the largest size_t, so a missing view
    // would otherwise pass as coming after the result.
    ASSERT_NE(finish, std::string::npos) << result.substr(result.find("\"platform\""));
    ASSERT_NE(back, std::string::npos) << result.substr(result.find("\"platform\""));
    EXPECT_LT(finish, back);
}
