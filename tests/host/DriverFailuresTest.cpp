// The real program when what it was asked to read or write fails: every failure is told once with
// its reason, an output that could not be written makes the run end with status 1 after the
// script ran, an unreadable script is status 2, and no file it reads can exhaust its memory.
// Outputs aimed at odd places write through a link, into a device or a FIFO in place, and are
// refused with a message where they cannot go; nothing is ever renamed over a non-file.

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/StringUtils.h"
#include "support/TestHost.h"

namespace {

// Runs the built program in a child process and judges it by exit status, standard output and
// standard error. Each test prepares a temporary folder, usually with a script or a broken input
// in it, calls runProgram with the flags from headless, and searches the captured text. Files must
// be complete before the run starts, and the folder is removed after the last check that reads
// from it. The failures come from real system behaviour, such as a full device, a reset socket or
// a sparse file.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The search resumes one byte after each hit, so overlapping matches count separately: "aa" occurs
// twice in "aaa".
size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A status of -1 means that the program did not exit normally, for instance because a signal ended
// it.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// Runs the program with args; standard input from stdinFd (-1: /dev/null), standard output to
// stdoutPath (empty: a file of the run's own).
ProgramRun runProgram(const std::vector<std::string>& args, int stdinFd = -1,
                      const std::string& stdoutPath = "") {
    const std::string dir = TestHost::makeTempDir();
    const std::string outPath = stdoutPath.empty() ? dir + "/stdout" : stdoutPath;
    const std::string errPath = dir + "/stderr";
    // Empties the stdio buffers before the fork, so the child does not start with a copy of output
    // still waiting in the parent.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int in = stdinFd >= 0 ? stdinFd : open("/dev/null", O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // After dup2 the files stand at descriptors 0, 1 and 2, which the program inherits through
        // execv. Status 120 marks a failed redirection and 121 a failed execv. _exit leaves
        // without running the test process's own exit handlers in the child.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
            _exit(120);
        }
        std::vector<char*> argv;
        std::string program = VELTRANE_BINARY;
        argv.push_back(program.data());
        // execv wants writable char pointers and args is const, so the strings are copied. The
        // list must not change after its pointers are taken, or they could dangle.
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(121);
    }
    ProgramRun run;
    int raw = 0;
    waitpid(child, &raw, 0);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // Output sent to a path chosen by the caller is not read back, so out stays empty then. Both
    // files must be read before the folder is removed below.
    run.out = stdoutPath.empty() ? readAll(outPath) : "";
    run.err = readAll(errPath);
    std::filesystem::remove_all(dir);
    return run;
}

// The fixed seed and the run's own data folder keep one run from depending on another. The extra
// flags go last.
std::vector<std::string> headless(const std::string& dataDir, std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless", "--no-jvm", "--seed", "3", "--data-dir", dataDir};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string writeScript(const std::string& dir, const std::string& text) {
    const std::string path = dir + "/script.txt";
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the program is started.
    std::ofstream(path) << text;
    return path;
}

TEST(DriverFailures, AnOutputThatCannotBeWrittenIsToldOnceAndEndsTheRunWithStatus1) {
    struct Case {
        const char* what;
        std::string scriptLine; // between two frames; empty: the failure comes from a flag
        std::vector<std::string> flags;
        std::string stdoutPath; // empty: a writable file
        const char* message;
    };
    const std::vector<Case> cases = {
        {"screenshot into a missing folder",
         "screenshot /nonexistent-folder/a.png",
         {},
         "",
         "line 2: could not write screenshot '/nonexistent-folder/a.png': "},
        {"dump onto a full disk",
         "dump /dev/full",
         {},
         "",
         "line 2: could not write dump '/dev/full': No space left"},
        {"dump into a missing folder",
         "dump /nonexistent-folder/d.json",
         {},
         "",
         "line 2: could not write dump '/nonexistent-folder/d.json': no folder /nonexistent-folder"},
        {"dump to a full standard output",
         "dump",
         {},
         "/dev/full",
         "line 2: could not write the dump to standard output: No space left"},
        {"--screenshot into a missing folder",
         "",
         {"--screenshot", "/nonexistent-folder/s.png"},
         "",
         "could not write screenshot '/nonexistent-folder/s.png': "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = TestHost::makeTempDir();
        // The script goes on after the failure: its last line still runs.
        const std::string script =
            writeScript(dir, "frames 1\n" + c.scriptLine + "\nframes 1\ndump " + dir + "/after.json\n");
        std::vector<std::string> flags = {"--script", script};
        flags.insert(flags.end(), c.flags.begin(), c.flags.end());
        ProgramRun run = runProgram(headless(dir, flags), -1, c.stdoutPath);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(countOf(run.err, c.message), 1u) << run.err;
        EXPECT_EQ(countOf(run.err, "could not write"), 1u) << "told once: " << run.err;
        EXPECT_NE(readAll(dir + "/after.json").find("\"frame\":2"), std::string::npos) << "the script ran on";
        std::filesystem::remove_all(dir);
    }
}

TEST(DriverFailures, AScriptThatCannotBeReadIsStatus2WithItsReason) {
    const std::string dir = TestHost::makeTempDir();
    ProgramRun folder = runProgram(headless(dir, {"--script", dir}));
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.err.find("cannot read script '" + dir + "': it is a folder"), std::string::npos)
        << folder.err;

    ProgramRun missing = runProgram(headless(dir, {"--script", dir + "/none.txt"}));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;

    // A read error after some lines: standard input is a socket whose peer goes away with data
    // left unread, so reading the rest fails with "connection reset".
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const std::string lines = "frames 1\ndump\nframes 1\n";
    // This byte travels the other way from the script: it waits at pair[0], and closing that end
    // with it unread is what turns the end of the stream into a reset.
    ASSERT_EQ(write(pair[1], "x", 1), 1); // waits unread at the peer
    ASSERT_EQ(write(pair[0], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    // Closed before runProgram forks. A copy inherited by the child would keep this end open, and
    // the reads would wait instead of failing.
    close(pair[0]);
    ProgramRun cut = runProgram(headless(dir, {"--script", "-"}), pair[1]);
    close(pair[1]);
    EXPECT_EQ(cut.status, 2);
    EXPECT_NE(cut.err.find("cannot read the script from standard input: Connection reset by peer"),
              std::string::npos)
        << cut.err;
    // The dump was answered although a later read failed, so commands run as they are read and not
    // after the whole script is loaded.
    EXPECT_NE(cut.out.find("\"frame\":1"), std::string::npos)
        << "the lines before the error ran: " << cut.out;

    // A line too long to be a command is refused without reading it whole.
    const std::string longLine = writeScript(dir, "frames 1\nfly" + std::string(10000, 'a') + "\n");
    // The second line is "fly" and 10000 letters, 10003 bytes in all, well over the limit of 4096.
    ProgramRun tooLong = runProgram(headless(dir, {"--script", longLine}));
    EXPECT_EQ(tooLong.status, 2);
    EXPECT_NE(tooLong.err.find("line 2: longer than 4096 bytes"), std::string::npos) << tooLong.err;
    std::filesystem::remove_all(dir);
}

TEST(DriverFailures, ADataFolderThatCannotBeMadeOrIsEmptyIsRefusedWithTheReason) {
    const std::string dir = TestHost::makeTempDir();
    std::ofstream(dir + "/file") << "in the way";
    // The parent in this path is a regular file, so the system answers "Not a directory". That
    // failure gives status 1, while the empty name below is refused as a bad flag with status 2.
    ProgramRun blocked = runProgram(headless(dir + "/file/data", {}));
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("cannot create the data folder '" + dir + "/file/data': Not a directory"),
              std::string::npos)
        << blocked.err;

    ProgramRun empty = runProgram(headless("", {}));
    EXPECT_EQ(empty.status, 2);
    EXPECT_NE(empty.err.find("--data-dir wants a folder"), std::string::npos) << empty.err;
    std::filesystem::remove_all(dir);
}

TEST(DriverFailures, AHugeSparseSheetIsRefusedWithAMessageAndTheGameStillStarts) {
    // Every asset of the build, through links, but a 100 GB sheet plist that holds no data.
    const std::string dir = TestHost::makeTempDir();
    const std::string assets = dir + "/assets";
    std::filesystem::create_directories(assets);
    for (const auto& entry : std::filesystem::directory_iterator(VELTRANE_ASSET_DIR)) {
        // The sheet must not be linked: the empty file is written under this name below, and
        // opening it through a link would empty the real asset.
        if (entry.path().filename() != "img.plist") {
            std::filesystem::create_symlink(entry.path(), assets + "/" + entry.path().filename().string());
        }
    }
    std::ofstream(assets + "/img.plist").close();
    // Growing the file with truncate sets its size without storing data. 100 << 30 is
    // 107374182400, the number in the expected message; the LL suffix keeps the shift in 64 bits,
    // since the result does not fit in 32.
    ASSERT_EQ(truncate((assets + "/img.plist").c_str(), 100LL << 30), 0);
    const std::string script = writeScript(dir, "until-game\nframes 2\ndump\n");
    ProgramRun run = runProgram(headless(dir + "/data", {"--assets", assets, "--script", script}));
    // A refused sheet is reported but does not fail the run, so the status stays 0.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"scene\":\"game\""), std::string::npos) << run.out.substr(0, 200);
    EXPECT_EQ(countOf(run.err, "img.plist is 107374182400 bytes, over the limit"), 1u) << run.err;
    // Without the sheet every sprite misses its frame: each name is told once, not once per sprite.
    EXPECT_EQ(countOf(run.err, "sprite frame 'weapon_bg_big.png' not found"), 1u) << run.err;
    std::filesystem::remove_all(dir);
}

TEST(DriverFailures, TheDumpIsValidUtf8WhateverBytesTheStoreHolds) {
    const std::string dir = TestHost::makeTempDir();
    // Each stored line is type, key and value, split by tabs. The first key ends in two bytes of a
    // three-byte character, the second holds 0xFF, which UTF-8 never uses, and the third has a
    // valid two-byte character.
    std::ofstream(dir + "/UserDefault.kv", std::ios::binary)
        << "veltrane-store 1\nint\tcut\xE2\x82\t1\nbool\tlone\xFFhigh\t1\nint\tok\xC3\xA9\t2\n";
    const std::string script = writeScript(dir, "frames 1\ndump\n");
    ProgramRun run = runProgram(headless(dir, {"--script", script}));
    ASSERT_EQ(run.status, 0) << run.err;
    // EF BF BD is the replacement character U+FFFD. Each bad byte gets its own, so the two left
    // from the cut character become two, while the valid key below passes unchanged.
    EXPECT_NE(run.out.find("\"cut\xEF\xBF\xBD\xEF\xBF\xBD\":1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"lone\xEF\xBF\xBDhigh\":true"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"ok\xC3\xA9\":2"), std::string::npos) << run.out;
    for (size_t at = 0; at < run.out.size();) {
        const size_t length = eng::utf8SequenceLength(std::string_view(run.out).substr(at));
        // A length of 0 marks an invalid sequence. Stopping here also keeps the loop from standing
        // still at that byte.
        ASSERT_GT(length, 0u) << "invalid UTF-8 at byte " << at;
        at += length;
    }
    std::filesystem::remove_all(dir);
}

TEST(DriverFailures, OutputsAtOddTargetsWriteThroughOrAreRefusedNeverReplaced) {
    namespace fs = std::filesystem;
    struct Target {
        const char* what;
        // Makes the target under dir; returns the path the output is aimed at.
        std::function<std::string(const std::string& dir)> make;
        int status;
        const char* message;   // part of standard error when refused
        fs::file_type stays;   // what the aimed-at path is afterwards (not followed)
        const char* writtenTo; // a file under dir the bytes land in, or none
    };
    const std::vector<Target> targets = {
        {"a link to a file elsewhere",
         [](const std::string& d) {
             fs::create_directory(d + "/elsewhere");
             writeScript(d + "/elsewhere", "old");
             fs::create_symlink(d + "/elsewhere/script.txt", d + "/out");
             return d + "/out";
         },
         0, "", fs::file_type::symlink, "elsewhere/script.txt"},
        {"a link to a missing file",
         [](const std::string& d) {
             fs::create_directory(d + "/elsewhere");
             fs::create_symlink("elsewhere/new", d + "/out");
             return d + "/out";
         },
         0, "", fs::file_type::symlink, "elsewhere/new"},
        {"a device node",
         [](const std::string& d) {
             // The null device's numbers, in the test's own folder.
             return mknod((d + "/node").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 ? d + "/node"
                                                                                     : std::string();
         },
         0, "", fs::file_type::character, nullptr},
        {"a FIFO nobody reads",
         [](const std::string& d) {
             return mkfifo((d + "/fifo").c_str(), 0600) == 0 ? d + "/fifo" : std::string();
         },
         1, "nothing reads from it", fs::file_type::fifo, nullptr},
        {"a folder",
         [](const std::string& d) {
             fs::create_directories(d + "/folder/inside");
             return d + "/folder";
         },
         1, "is a folder", fs::file_type::directory, nullptr},
        {"a missing folder", [](const std::string& d) { return d + "/none/out"; }, 1, "no folder",
         fs::file_type::not_found, nullptr},
    };
    for (const char* kind : {"screenshot", "dump"}) {
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(kind) + " at " + t.what);
            const std::string dir = TestHost::makeTempDir();
            const std::string path = t.make(dir);
            ASSERT_FALSE(path.empty()) << "could not make the target: " << std::strerror(errno);
            const std::string script = writeScript(dir, "frames 1\n" + std::string(kind) + " " + path + "\n");
            ProgramRun run = runProgram(headless(dir, {"--script", script}));
            EXPECT_EQ(run.status, t.status) << run.err;
            EXPECT_NE(run.err.find(t.message), std::string::npos) << run.err;
            EXPECT_EQ(fs::symlink_status(path).type(), t.stays);
            if (t.writtenTo != nullptr) {
                const std::string bytes = readAll(dir + "/" + t.writtenTo);
                EXPECT_EQ(bytes.substr(0, 1), std::string(kind) == "dump" ? "{" : "\x89")
                    << "the target holds the output";
            }
            std::filesystem::remove_all(dir);
        }
    }
}

TEST(DriverFailures, AnOutputIntoAFifoWithAReaderReachesTheReader) {
    for (const char* kind : {"screenshot", "dump"}) {
        SCOPED_TRACE(kind);
        const std::string dir = TestHost::makeTempDir();
        const std::string fifo = dir + "/fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Open for reading before the program starts, so its open finds a reader; drained on a
        // thread, since a screenshot is larger than a pipe holds.
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        std::atomic<bool> ended{false};
        std::string received;
        std::thread drain([&] {
            char chunk[65536];
            for (;;) {
                pollfd ready{reader, POLLIN, 0};
                poll(&ready, 1, 100);
                const ssize_t n = read(reader, chunk, sizeof chunk);
                if (n > 0) {
                    received.append(chunk, static_cast<size_t>(n));
                } else if (ended) {
                    return;
                }
            }
        });
        const std::string script = writeScript(dir, "frames 1\n" + std::string(kind) + " " + fifo + "\n");
        ProgramRun run = runProgram(headless(dir, {"--script", script}));
        ended = true;
        drain.join();
        close(reader);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(std::filesystem::symlink_status(fifo).type(), std::filesystem::file_type::fifo);
        EXPECT_EQ(received.substr(0, 1), std::string(kind) == "dump" ? "{" : "\x89");
        std::filesystem::remove_all(dir);
    }
}

} // namespace
