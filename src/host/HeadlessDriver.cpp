/*
 * Carries out a whole run of a GameHost from its options: script commands first, then a number of
 * frames, then an optional screenshot, ending in an exit status. A script problem travels back as
 * false with a message and ends the run early unless a stop was requested, while failed dumps and
 * screenshots are counted in outputFailures and let it go on. The frame time dt is shared: run()
 * sets it before the script, a DT command may replace it, and later frames use the new value. Stop
 * requests are looked at between commands and between frames.
 */
#include "host/HeadlessDriver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/GameHost.h"
#include "host/StateDump.h"

namespace {

// Writes text as the whole file at path; false with the step and the system's reason.
bool writeTextFile(const std::string& path, std::string_view text, std::string& failure) {
    // O_TRUNC drops the old content on opening, before the first write. The mode counts only when
    // the file is created, and the umask narrows it.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = std::strerror(errno);
        return false;
    }
    // One write may take fewer bytes than offered: if 4096 of 10000 go out, the next turn offers
    // the other 5904. Empty text skips the loop and leaves an empty file.
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            // The reason is taken before close(), which may change errno.
            failure = std::strerror(errno);
            ::close(fd);
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    // Some write errors come to light at close, so success is told only after it.
    if (::close(fd) != 0) {
        failure = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

int HeadlessDriver::run() {
    dt = host.frameTime();
    const HostOptions& options = host.getOptions();
    if (!options.scriptFile.empty()) {
        std::string error;
        // A read cut short by a stop signal is no fault of the script: the run ends as usual.
        if (!runScriptFile(options.scriptFile, error) && !host.stopRequested()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    long long frames = options.frames;
    // A given count, 0 included, is kept; a negative one stands for no choice.
    if (frames < 0) {
        // Without a script the default run shows the game scene: the loading screen lasts 46 frames.
        frames = options.scriptFile.empty() ? 60 : 0;
    }
    runFrames(frames);
    if (!options.screenshot.empty()) {
        // No script line asked for this picture, so the message gets no line prefix.
        saveScreenshot(options.screenshot, "");
    }
    return outputFailures > 0 ? 1 : 0;
}

bool HeadlessDriver::runScriptFile(const std::string& path, std::string& error) {
    if (path == "-") {
        if (!runScript(std::cin, error)) {
            return false;
        }
        // A read can fail without runScript() reporting it, so the C stream's error flag is asked
        // too. std::cin reads through stdin as long as the two are synchronised, which is the
        // default.
        if (std::ferror(stdin)) {
            error = std::string("cannot read the script from standard input: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    // Opening a folder succeeds and only its reading fails: say what it is.
    struct stat info {};
    // A failing stat() is not reported here: a missing file goes on to the open below, which gives
    // the message.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "cannot read script '" + path + "': it is a folder";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read script '" + path + "': " + std::strerror(errno);
        return false;
    }
    if (!runScript(file, error)) {
        // Only a failed read gets the path added; a bad command keeps the reader's message as it
        // is.
        if (file.bad()) {
            error += " ('" + path + "')";
        }
        return false;
    }
    return true;
}

bool HeadlessDriver::runScript(std::istream& in, std::string& error) {
    ScriptReader reader(in);
    ScriptCommand command;
    // Success is judged by this text being empty, so a message left from an earlier call would
    // turn a good run into a failure.
    error.clear();
    // The stop is tested before the read, so a stopped run does not wait for another line of
    // input.
    while (!host.stopRequested() && reader.next(command, error)) {
        execute(command);
    }
    return error.empty();
}

void HeadlessDriver::runFrames(long long count) {
    for (long long i = 0; i < count && !host.stopRequested(); ++i) {
        host.frame(dt);
    }
}

void HeadlessDriver::reportOutputFailure(const std::string& message) {
    ++outputFailures;
    std::fprintf(stderr, "%s\n", message.c_str());
}

void HeadlessDriver::saveScreenshot(const std::string& path, const std::string& where) {
    std::string failure;
    if (!host.saveScreenshot(path, failure)) {
        reportOutputFailure(where + "could not write screenshot '" + path + "': " + failure);
    }
}

void HeadlessDriver::dump(const std::string& path, const std::string& where) {
    std::string json = buildStateDump(host) + "\n";
    if (path.empty()) {
        std::fwrite(json.data(), 1, json.size(), stdout);
        // Flushing here brings out a full disk or a closed pipe now, while the script line is
        // still known, rather than at exit.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            const int error = errno;
            std::clearerr(stdout); // the next dump is told on its own
            reportOutputFailure(where +
                                "could not write the dump to standard output: " + std::strerror(error));
        }
        return;
    }
    std::string failure;
    if (!writeTextFile(path, json, failure)) {
        reportOutputFailure(where + "could not write dump '" + path + "': " + failure);
    }
}

void HeadlessDriver::execute(const ScriptCommand& command) {
    eng::Vec2 point(command.x, command.y);
    const std::string where = "line " + std::to_string(command.line) + ": ";
    switch (command.kind) {
    case ScriptCommand::NONE:
        break;
    case ScriptCommand::FRAMES:
        runFrames(command.count);
        break;
    case ScriptCommand::DT:
        dt = command.x;
        break;
    case ScriptCommand::UNTIL_GAME:
        // The count is an upper limit, not an error: with 200 allowed and the game scene reached
        // after 46 frames, 46 are run; if the scene does not come, the script goes on after 200.
        for (long long i = 0; i < command.count && host.sceneName() != "game" && !host.stopRequested(); ++i) {
            host.frame(dt);
        }
        break;
    case ScriptCommand::DOWN:
        host.touchDown(host.designToScreen(point));
        break;
    case ScriptCommand::MOVE:
        host.touchMove(host.designToScreen(point));
        break;
    case ScriptCommand::UP:
        host.touchUp(host.designToScreen(point));
        break;
    case ScriptCommand::TAP:
        // Both halves of the tap are sent with no frame run between them.
        host.touchDown(host.designToScreen(point));
        host.touchUp(host.designToScreen(point));
        break;
    case ScriptCommand::SCREEN_DOWN:
        // The SCREEN_ commands pass their coordinates on unconverted, unlike the design-unit ones
        // above.
        host.touchDown(point);
        break;
    case ScriptCommand::SCREEN_MOVE:
        host.touchMove(point);
        break;
    case ScriptCommand::SCREEN_UP:
        host.touchUp(point);
        break;
    case ScriptCommand::BACKGROUND:
        host.enterBackground();
        break;
    case ScriptCommand::FOREGROUND:
        host.enterForeground();
        break;
    case ScriptCommand::SCREENSHOT:
        saveScreenshot(command.path, where);
        break;
    case ScriptCommand::DUMP:
        dump(command.path, where);
        break;
    }
}
