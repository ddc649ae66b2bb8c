#include "host/HeadlessDriver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <iostream>
#include <string_view>

#include "engine/AtomicFile.h"
#include "engine/FileUtils.h"

#include "host/GameHost.h"
#include "host/StateDump.h"

namespace {
// Far above any script written or generated for the game; a larger file is a mistake.
constexpr size_t MAX_SCRIPT_BYTES = 64u << 20;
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
        if (std::ferror(stdin)) {
            error = std::string("cannot read the script from standard input: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    // Read whole, the way every file of the game is: a FIFO or a device in its place is refused at
    // once instead of blocking or reading without end (standard input is the way to pipe one in).
    eng::FileUtils::Read file = eng::FileUtils::readFile(path, MAX_SCRIPT_BYTES);
    switch (file.status) {
    case eng::FileUtils::Read::READ:
        break;
    case eng::FileUtils::Read::MISSING:
        error = "cannot read script '" + path + "': " + std::strerror(ENOENT);
        return false;
    case eng::FileUtils::Read::NOT_REGULAR:
    case eng::FileUtils::Read::TOO_LARGE:
        error = "cannot read script '" + path + "': it " + file.why;
        return false;
    case eng::FileUtils::Read::FAILED:
        error = "cannot read script '" + path + "': " + file.why;
        return false;
    }
    std::istringstream in(std::move(file.bytes));
    return runScript(in, error);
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
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            const int error = errno;
            std::clearerr(stdout); // the next dump is told on its own
            reportOutputFailure(where +
                                "could not write the dump to standard output: " + std::strerror(error));
        }
        return;
    }
    std::string failure;
    // The one writer of the game's outputs: replaced in one step, through a link, into a device.
    if (!eng::AtomicFile::write(path, json, failure)) {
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
