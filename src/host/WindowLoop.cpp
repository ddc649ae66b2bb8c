#include "host/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Backend.h"
#include "engine/Director.h"

#include "host/GameHost.h"
#include "host/DeskControls.h"
#include "host/KeyboardShortcuts.h"
#include "host/StopSignal.h"

namespace {
// An unchanged picture is not drawn again; this slow redraw covers a change nobody marked.
constexpr std::chrono::seconds SAFETY_REDRAW(1);
} // namespace

int runWindowLoop(GameHost& host) {
    using Clock = std::chrono::steady_clock;
    eng::Director* director = eng::Director::getInstance();
    eng::Backend& backend = host.getBackend();
    DeskControls controls(host);
    KeyboardShortcuts keys(host, controls);
    backend.onKey = [&keys](eng::HostKey key) { keys.onKey(key); };
    auto last = Clock::now();
    auto lastShown = last;
    while (!director->isEnded() && !host.stopRequested()) {
        if (!backend.pollEvents(&host.getApplication())) {
            break;
        }
        double interval = director->getAnimationInterval();
        auto now = Clock::now();
        double elapsed = std::chrono::duration<double>(now - last).count();
        if (!director->isAnimating()) {
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (elapsed >= interval) {
            // A stall (window dragged, debugger) must not become one giant step.
            float dt = static_cast<float>(std::min(elapsed, 0.5));
            controls.update();
            if (now - lastShown >= SAFETY_REDRAW) {
                director->markSceneChanged();
            }
            // Fast forward runs the simulation several times per frame with the same dt (longer
            // steps would change how the game plays) and draws only the last one.
            if (controls.getSpeed() > 1) {
                director->setRenderingEnabled(false);
                for (int step = 1; step < controls.getSpeed(); ++step) {
                    host.frame(dt);
                }
                director->setRenderingEnabled(true);
            }
            // Drawn and presented only when the picture changed; the updates run either way.
            if (host.frame(dt)) {
                lastShown = now;
            }
            last = now;
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(interval - elapsed));
        }
    }
    return StopSignal::exitStatus();
}
