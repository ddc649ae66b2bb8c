#include "host/HeadlessDriver.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "host/GameHost.h"
#include "host/StateDump.h"

int HeadlessDriver::run() {
    dt = host.frameTime();
    const HostOptions& options = host.getOptions();
    if (!options.scriptFile.empty()) {
        std::string error;
        bool ok = true;
        if (options.scriptFile == "-") {
            ok = runScript(std::cin, error);
        } else {
            std::ifstream file(options.scriptFile);
            if (!file) {
                std::fprintf(stderr, "cannot read script '%s'\n", options.scriptFile.c_str());
                return 2;
            }
            ok = runScript(file, error);
        }
        if (!ok) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    long long frames = options.frames;
    if (frames < 0) {
        // Without a script the default run shows the game scene: the loading screen lasts 46 frames.
        frames = options.scriptFile.empty() ? 60 : 0;
    }
    runFrames(frames);
    if (!options.screenshot.empty() && !host.saveScreenshot(options.screenshot)) {
        std::fprintf(stderr, "could not write screenshot '%s'\n", options.screenshot.c_str());
    }
    return 0;
}

bool HeadlessDriver::runScript(std::istream& in, std::string& error) {
    ScriptReader reader(in);
    ScriptCommand command;
    error.clear();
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

void HeadlessDriver::execute(const ScriptCommand& command) {
    eng::Vec2 point(command.x, command.y);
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
        host.touchDown(host.designToScreen(point));
        host.touchUp(host.designToScreen(point));
        break;
    case ScriptCommand::SCREEN_DOWN:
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
        if (!host.saveScreenshot(command.path)) {
            std::fprintf(stderr, "line %d: could not write screenshot '%s'\n", command.line,
                         command.path.c_str());
        }
        break;
    case ScriptCommand::DUMP: {
        std::string json = buildStateDump(host);
        if (command.path.empty()) {
            std::printf("%s\n", json.c_str());
            std::fflush(stdout);
        } else {
            std::ofstream out(command.path);
            out << json << '\n';
            if (!out) {
                std::fprintf(stderr, "line %d: could not write dump '%s'\n", command.line,
                             command.path.c_str());
            }
        }
        break;
    }
    }
}
