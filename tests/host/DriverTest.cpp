// The real `veltrane --headless` program: a bad script line stops the run with "line N: …" and
// exit status 2; a good script runs to the game scene and dumps its state.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/TestHost.h"

namespace {

struct DriverRun {
    int status = -1;
    std::string out;
};

// Runs the driver with a script on standard input; stderr goes into out as well.
DriverRun runDriver(const std::string& script, const std::string& extra = "") {
    std::string dir = TestHost::makeTempDir();
    std::string scriptPath = dir + "/script.txt";
    std::ofstream(scriptPath) << script;
    std::string command = std::string(VELTRANE_BINARY) + " --headless --no-jvm --seed 3 --data-dir " + dir +
                          " --script " + scriptPath + " " + extra + " 2>&1";
    DriverRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, n);
    }
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

} // namespace

TEST(Driver, BadLineStopsTheRunWithItsNumberAndStatus2) {
    DriverRun run = runDriver("frames 2\n\ndump\nwarp 9\ndump\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("line 4: unknown command 'warp'"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"frame\":2"), std::string::npos) << "lines before the bad one ran: " << run.out;
    EXPECT_EQ(run.out.find("\"frame\":2", run.out.find("line 4")), std::string::npos)
        << "nothing after the bad line ran";
}

TEST(Driver, ScriptReachesTheGameSceneAndDumpsIt) {
    DriverRun run = runDriver("until-game\nframes 3\ndump\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\"scene\":\"game\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"settings\":{\"sound\":true,\"health\":true}"), std::string::npos) << run.out;
}

TEST(Driver, BadFlagGivesUsageAndStatus2) {
    DriverRun run = runDriver("", "--size huge");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("usage: veltrane"), std::string::npos) << run.out;
}
