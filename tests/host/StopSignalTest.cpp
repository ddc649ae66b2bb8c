// SIGINT and SIGTERM end a headless run at the next frame boundary the way a normal end does:
// the requested screenshot or autoplay summary is written, and the exit status is 128 + the
// signal (130, 143), whether the run plays frames, waits on a script that never ends, or
// autoplays.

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

#include "support/TestHost.h"

namespace {

struct SignalledRun {
    int status = -1;         // exit status, or -1 when the process did not exit by itself
    int killedBy = 0;        // the signal that ended it instead
    std::string output;      // standard output
    bool screenshot = false; // the requested screenshot exists
};

// Starts the program with the arguments, sends the signal once it runs, and waits for it to end.
SignalledRun runAndSignal(std::vector<std::string> args, int signal) {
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
    sleep(2); // well into the run: past start-up, loading, the first frames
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
    };
    const Case cases[] = {
        {"frames, SIGINT", {"--frames", "100000000"}, SIGINT, 130, ""},
        {"frames, SIGTERM", {"--frames", "100000000"}, SIGTERM, 143, ""},
        {"a script that never ends, SIGINT", {"--script", "-"}, SIGINT, 130, ""},
        {"autoplay, SIGTERM", {"--autoplay", "hard"}, SIGTERM, 143, "\"result\":\"unfinished\""},
    };
    for (const Case& c : cases) {
        const SignalledRun run = runAndSignal(c.args, c.signal);
        EXPECT_EQ(run.killedBy, 0) << c.what << ": ended by the signal itself, not by the host";
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_TRUE(run.screenshot) << c.what << ": the requested screenshot was written";
        EXPECT_NE(run.output.find(c.output), std::string::npos) << c.what << ": " << run.output;
    }
}
