// SIGINT, SIGTERM and SIGHUP end a headless run at the next frame boundary the way a normal end
// does: the game in progress is saved, the requested screenshot or autoplay summary is written,
// and the exit status is 128 + the signal (130, 143, 129), whether the run plays frames, waits on
// a script that never ends, or autoplays. A reader gone from standard output is an ordinary write
// error: a message and status 1, not a death by SIGPIPE.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/ByteStream.h"

#include "game/SavedGame.h"
#include "support/TestHost.h"

namespace {

struct SignalledRun {
    int status = -1;         // exit status, or -1 when the process did not exit by itself
    int killedBy = 0;        // the signal that ended it instead
    std::string output;      // standard output
    bool screenshot = false; // the requested screenshot exists
    int savedMode = 0;       // the mode of the game in the saved game; 0 for none
};

// Help closed, an Easy game started: the game in progress a stop signal must save. The dump at its
// end tells the test that the script has run.
const char* const START_A_GAME = "until-game 200\ntap 1005 214\ntap 1005 214\ntap 1005 214\ntap 1005 214\n"
                                 "frames 1\ntap 398 835\nframes 1\ntap 1860 1220\nframes 10\ndump\n";

// Starts the program with the arguments, sends the signal once it runs, and waits for it to end.
// scriptLines go to its standard input first (which then stays open).
SignalledRun runAndSignal(std::vector<std::string> args, int signal, const std::string& scriptLines = "") {
    const std::string dir = TestHost::makeTempDir();
    const std::string shot = dir + "/shot.png", out = dir + "/out.txt";
    args.insert(args.begin(), {VELTRANE_BINARY, "--headless", "--no-jvm", "--seed", "2", "--data-dir", dir,
                               "--screenshot", shot});
    int script[2];
    SignalledRun run;
    if (pipe(script) != 0) {
        ADD_FAILURE() << "pipe";
        return run;
    }
    const pid_t child = fork();
    if (child == 0) {
        // The script pipe's write end stays open in the parent: a script read from it never ends.
        dup2(script[0], 0);
        const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, 1);
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(script[0]);
    if (!scriptLines.empty() && write(script[1], scriptLines.data(), scriptLines.size()) !=
                                    static_cast<ssize_t>(scriptLines.size())) {
        ADD_FAILURE() << "the script did not go in";
    }
    if (scriptLines.empty()) {
        sleep(2); // well into the run: past start-up, loading, the first frames
    } else {
        // Once the script's closing dump is out, however slow the machine (a sanitizer build on
        // two busy cores takes far longer than a plain one).
        auto dumped = [&out] {
            std::error_code ec;
            const auto size = std::filesystem::file_size(out, ec);
            return !ec && size > 0;
        };
        for (int waited = 0; waited < 1200 && !dumped(); ++waited) {
            usleep(100000);
        }
    }
    kill(child, signal);
    int status = 0;
    pid_t done = 0;
    for (int waited = 0; waited < 600 && done == 0; ++waited) {
        done = waitpid(child, &status, WNOHANG);
        if (done == 0) {
            usleep(100000);
        }
    }
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    close(script[1]);
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.killedBy = WTERMSIG(status);
    }
    std::ifstream in(out);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::error_code ec;
    run.screenshot = std::filesystem::file_size(shot, ec) > 0 && !ec;
    SavedGame::Record record;
    std::string why;
    std::ifstream saved(dir + "/" + SavedGame::FILE_NAME, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    if (!bytes.empty() && SavedGame::unwrap(bytes, record, why)) {
        run.savedMode = eng::ByteReader(record.payload).i32();
    }
    std::filesystem::remove_all(dir, ec);
    return run;
}

} // namespace

TEST(StopSignal, EndsEveryKindOfHeadlessRunAtAFrameBoundaryWithItsOutputAndStatus) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int signal;
        int status;
        const char* output; // part of standard output
        const char* script; // sent on standard input first
        int savedMode;      // of the game saved at the end
    };
    const Case cases[] = {
        {"frames, SIGINT", {"--frames", "100000000"}, SIGINT, 130, "", "", 0},
        {"frames, SIGTERM", {"--frames", "100000000"}, SIGTERM, 143, "", "", 0},
        {"frames, SIGHUP", {"--frames", "100000000"}, SIGHUP, 129, "", "", 0},
        {"a script that never ends, SIGINT", {"--script", "-"}, SIGINT, 130, "", "", 0},
        {"a game waiting on its script, SIGTERM", {"--script", "-"}, SIGTERM, 143, "", START_A_GAME, 1},
        {"a game waiting on its script, SIGHUP", {"--script", "-"}, SIGHUP, 129, "", START_A_GAME, 1},
        {"autoplay, SIGTERM", {"--autoplay", "hard"}, SIGTERM, 143, "\"result\":\"unfinished\"", "", 0},
        {"autoplay, SIGHUP", {"--autoplay", "hard"}, SIGHUP, 129, "\"result\":\"unfinished\"", "", 0},
    };
    for (const Case& c : cases) {
        const SignalledRun run = runAndSignal(c.args, c.signal, c.script);
        EXPECT_EQ(run.killedBy, 0) << c.what << ": ended by the signal itself, not by the host";
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_TRUE(run.screenshot) << c.what << ": the requested screenshot was written";
        EXPECT_NE(run.output.find(c.output), std::string::npos) << c.what << ": " << run.output;
        EXPECT_EQ(run.savedMode, c.savedMode) << c.what << ": the game in progress was saved";
    }
}

// Standard output is a pipe whose reader has gone before the program writes to it.
TEST(StopSignal, AReaderGoneFromThePipeIsAWriteErrorWithAMessage) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {"a dump", {"--script", "-"}, "could not write the dump to standard output: Broken pipe"},
        {"the autoplay summary",
         {"--autoplay", "easy", "--frames", "100"},
         "could not write the summary to standard output: Broken pipe"},
    };
    for (const Case& c : cases) {
        const std::string dir = TestHost::makeTempDir();
        std::vector<std::string> args = {VELTRANE_BINARY, "--headless", "--no-jvm", "--data-dir", dir};
        args.insert(args.end(), c.args.begin(), c.args.end());
        int script[2], out[2];
        ASSERT_EQ(pipe(script), 0);
        ASSERT_EQ(pipe(out), 0);
        const std::string errPath = dir + "/err.txt";
        const pid_t child = fork();
        if (child == 0) {
            dup2(script[0], 0);
            dup2(out[1], 1);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, 2);
            close(out[0]);
            close(script[1]);
            std::vector<char*> argv;
            for (std::string& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(script[0]);
        close(out[1]);
        close(out[0]); // the reader goes before anything is written
        const std::string lines = "frames 1\ndump\nframes 1\n";
        ASSERT_EQ(write(script[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        close(script[1]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_FALSE(WIFSIGNALED(status)) << c.what << ": killed by " << WTERMSIG(status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.what << ": " << status;
        std::ifstream in(errPath);
        const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}
