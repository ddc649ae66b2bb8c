// The game in a real window under a virtual X server, ended by a stop signal: SIGTERM and SIGHUP
// (the terminal that started it closed) each end the window loop at a frame boundary, the game in
// progress is written once more, and the exit status is 128 + the signal. A closed pipe on
// standard output kills nothing.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-winsignal-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Runs the program headless on script in dir; true when it ended with status 0.
bool runHeadless(const std::string& dir, const std::string& script) {
    const std::string scriptPath = dir + "/../" + std::filesystem::path(dir).filename().string() + ".script";
    if (FILE* file = std::fopen(scriptPath.c_str(), "w")) {
        std::fputs(script.c_str(), file);
        std::fclose(file);
    }
    const std::string command = std::string(VELTRANE_BINARY) +
                                " --headless --no-render --no-jvm --data-dir " + dir + " --script " +
                                scriptPath + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::remove(scriptPath.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether another process holds the saved game's lock: a copy holds it once it took the game up.
bool lockHeld(const std::string& lockPath) {
    const int fd = ::open(lockPath.c_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd); // lets go of it again when this process had it
    return held;
}

ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

TEST(WindowSignal, EndsTheWindowAtAFrameBoundaryWithTheGameSavedAndTheSignalsStatus) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X display: run under xvfb-run";
    }
    struct Case {
        const char* what;
        int signal;
        int status;
    };
    for (const Case& c : {Case{"SIGTERM", SIGTERM, 143}, Case{"SIGHUP", SIGHUP, 129}}) {
        SCOPED_TRACE(c.what);
        const std::string dir = makeTempDir();
        // A game in progress for the window to take back: help closed, an Easy game started and
        // sent to the background.
        ASSERT_TRUE(runHeadless(dir,
                                "until-game 200\ntap 1005 214\ntap 1005 214\ntap 1005 214\ntap 1005 214\n"
                                "frames 1\ntap 398 835\nframes 1\ntap 1860 1220\nframes 30\nbackground\n"));
        const std::string saved = dir + "/game.sav";
        const ino_t before = inodeOf(saved);
        ASSERT_NE(before, 0u);
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        if (child == 0) {
            dup2(out[1], 1);
            close(out[0]);
            const int err = open((dir + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, 2);
            execl(VELTRANE_BINARY, VELTRANE_BINARY, "--no-jvm", "--data-dir", dir.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        close(out[0]); // whatever it prints goes into a closed pipe
        // The window is up and has taken the game back (it holds the lock), however slow the
        // machine; then a second of play.
        for (int i = 0; i < 1200 && !lockHeld(dir + "/game.sav.lock"); ++i) {
            usleep(100000);
        }
        sleep(1);
        kill(child, c.signal);
        int status = 0;
        pid_t done = 0;
        for (int i = 0; i < 300 && done == 0; ++i) {
            done = waitpid(child, &status, WNOHANG);
            if (done == 0) {
                usleep(100000);
            }
        }
        if (done == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status) << ", not by the game";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
        // Every save replaces the file in one step, so a new inode is a new save.
        EXPECT_NE(inodeOf(saved), before) << "the game in progress was written at the end";
        EXPECT_TRUE(runHeadless(dir, "until-game 200\nframes 1\n")) << "and it still loads";
        std::filesystem::remove_all(dir);
    }
}
