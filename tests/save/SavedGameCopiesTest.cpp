// Several running copies of the real program on one data folder. The first copy owns the game in
// progress; every other copy says once that the saved game is in use, starts with the chooser and
// neither restores, overwrites nor deletes the file, whatever it plays and however it ends. A
// finished game of the owner deletes the file.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ByteStream.h"

#include "SaveSupport.h"
#include "game/SavedGame.h"

#ifdef VELTRANE_BINARY

namespace {

using namespace savetest;

// One copy of the program, fed its script a line at a time on standard input.
class Copy {
  public:
    Copy(const std::string& dataDir, const std::string& errPath) {
        int in[2], out[2];
        // Close-on-exec: a later copy must not hold this one's script open.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            FILE* err = std::freopen(errPath.c_str(), "w", stderr);
            (void)err;
            close(in[1]);
            close(out[0]);
            execl(VELTRANE_BINARY, VELTRANE_BINARY, "--headless", "--no-render", "--no-jvm", "--size",
                  "1920x1080", "--seed", "3", "--data-dir", dataDir.c_str(), "--script", "-",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toCopy = in[1];
        fromCopy = out[0];
    }
    ~Copy() {
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(toCopy);
        close(fromCopy);
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    void send(const std::string& lines) {
        for (size_t done = 0; done < lines.size();) {
            const ssize_t n = write(toCopy, lines.data() + done, lines.size() - done);
            if (n <= 0) {
                ADD_FAILURE() << "the copy stopped reading its script";
                return;
            }
            done += static_cast<size_t>(n);
        }
    }
    // The next dump line on its standard output (after sending lines ending in "dump").
    std::string dump(const std::string& lines) {
        send(lines + "dump\n");
        for (;;) {
            const size_t end = buffered.find('\n');
            if (end != std::string::npos) {
                std::string line = buffered.substr(0, end);
                buffered.erase(0, end + 1);
                if (!line.empty() && line.front() == '{') {
                    return line;
                }
                continue;
            }
            pollfd ready{fromCopy, POLLIN, 0};
            if (poll(&ready, 1, 60000) <= 0) {
                ADD_FAILURE() << "no dump within a minute";
                return {};
            }
            char chunk[65536];
            const ssize_t n = read(fromCopy, chunk, sizeof chunk);
            if (n <= 0) {
                ADD_FAILURE() << "the copy ended before its dump";
                return {};
            }
            buffered.append(chunk, static_cast<size_t>(n));
        }
    }
    // Ends the script and waits; the exit status.
    int finish() {
        close(toCopy);
        toCopy = -1;
        return wait();
    }
    void killHard() {
        kill(pid, SIGKILL);
        wait();
    }

  private:
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid = -1;
    int toCopy = -1, fromCopy = -1;
    bool ended = false;
    std::string buffered;
};

class SavedGameCopies : public testing::Test {
  protected:
    void SetUp() override {
        root = makeTempDir();
        dir = root + "/data";
        std::filesystem::create_directories(dir);
        // The help read once, so every copy opens on the chooser alone.
        std::string script = "until-game\n";
        for (int i = 0; i < 4; ++i) {
            script += std::string("tap ") + HELP_NEXT + "\n";
        }
        std::string out;
        ASSERT_EQ(runProgram(dir, script + "frames 1\n", 3, out), 0);
    }
    void TearDown() override { removeDir(root); }

    std::unique_ptr<Copy> start(const char* name) {
        return std::make_unique<Copy>(dir, root + "/" + name + ".err");
    }
    // The mode of the game the saved game holds; 0 when there is none, -1 when it is damaged.
    int savedMode() const {
        const std::string bytes = readFile(dir + "/" + SavedGame::FILE_NAME);
        if (bytes.empty()) {
            return 0;
        }
        SavedGame::Record record;
        std::string why;
        if (!SavedGame::unwrap(bytes, record, why)) {
            return -1;
        }
        return eng::ByteReader(record.payload).i32();
    }
    // A new game of mode, running, saved (the background waits for the disk).
    static std::string play(int mode) {
        return "until-game\ntap " + std::string(chooserButton(mode)) + "\nframes 1\ntap " + PLAY +
               "\nframes 60\n" + saveNow();
    }
    // A running game to the background (which saves it) and back, running again.
    static std::string saveNow() {
        return "background\nforeground\nframes 1\ntap " + std::string(MENU_RESUME) + "\nframes 1\n";
    }
    // Twelve waves called at once on a running game: no game survives them.
    static std::string loseTheGame() {
        std::string script;
        for (int i = 0; i < 12; ++i) {
            script += std::string("tap ") + NEXT_LEVEL + "\n";
        }
        return script + "frames 3000\n";
    }

    std::string root, dir;
};

const char* const IN_USE = "in use by another copy";

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(SavedGameCopies, ASecondCopyLeavesTheFirstCopysGameAlone) {
    auto first = start("first");
    EXPECT_EQ(field(first->dump(play(1)), "mode"), "1");
    ASSERT_EQ(savedMode(), 1);

    auto second = start("second");
    const std::string opened = second->dump("until-game\nframes 1\n");
    EXPECT_EQ(field(opened, "restored"), "false");
    EXPECT_EQ(field(opened, "dialogs"), R"(["PopupChooseMode"])");
    const std::string played = second->dump(play(2) + "frames 400\n" + saveNow());
    EXPECT_EQ(field(played, "mode"), "2");
    EXPECT_EQ(savedMode(), 1) << "the second copy's saves went nowhere";
    EXPECT_EQ(countOf(field(opened, "log") + field(played, "log"), IN_USE), 1u) << field(opened, "log");
    // Its game ends, and it ends: the first copy's file stays.
    second->dump(loseTheGame());
    EXPECT_EQ(second->finish(), 0);
    EXPECT_EQ(savedMode(), 1) << "a finished game of another copy deletes nothing";

    // The first copy still owns it: its next save lands.
    EXPECT_EQ(field(first->dump("frames 30\n" + saveNow()), "mode"), "1");
    EXPECT_EQ(first->finish(), 0);
    EXPECT_EQ(savedMode(), 1);
    // And the next copy on its own takes it back.
    auto next = start("next");
    EXPECT_EQ(field(next->dump("until-game\nframes 1\n"), "restored"), "true");
}

TEST_F(SavedGameCopies, ThreeCopiesAndTheOwnerKilledMidGame) {
    auto owner = start("owner");
    owner->dump(play(1));
    auto second = start("second");
    auto third = start("third");
    second->dump(play(2));
    third->dump(play(3));
    ASSERT_EQ(savedMode(), 1);
    owner->killHard();
    EXPECT_EQ(savedMode(), 1) << "the owner's last save is still there";
    // The others go on with their own games and end: neither takes over a file it did not open.
    second->dump("frames 400\n" + saveNow());
    third->dump(loseTheGame());
    EXPECT_EQ(second->finish(), 0);
    EXPECT_EQ(third->finish(), 0);
    EXPECT_EQ(savedMode(), 1);
    for (const char* copy : {"second", "third"}) {
        EXPECT_EQ(countOf(readFile(root + "/" + copy + ".err"), IN_USE), 1u) << copy;
    }
    EXPECT_EQ(countOf(readFile(root + "/owner.err"), IN_USE), 0u);

    // The killed owner's game comes back in the next copy, which now owns it.
    auto next = start("next");
    const std::string back = next->dump("until-game\nframes 1\n");
    EXPECT_EQ(field(back, "restored"), "true");
    EXPECT_EQ(field(back, "mode"), "1");
}

TEST_F(SavedGameCopies, TheOwnersFinishedGameTakesItsFileAway) {
    auto copy = start("own");
    copy->dump(play(1));
    ASSERT_EQ(savedMode(), 1);
    const std::string ended = copy->dump(loseTheGame());
    ASSERT_EQ(field(ended, "dialogs"), R"(["PopupWinLose"])");
    EXPECT_EQ(savedMode(), 0);
    EXPECT_EQ(copy->finish(), 0);
}

} // namespace

#endif
