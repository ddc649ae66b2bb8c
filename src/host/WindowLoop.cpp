#include "host/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Backend.h"
#include "engine/Director.h"

#include "host/GameHost.h"
#include "host/KeyboardShortcuts.h"

int runWindowLoop(GameHost& host) {
    using Clock = std::chrono::steady_clock;
    eng::Director* director = eng::Director::getInstance();
    eng::Backend& backend = host.getBackend();
    KeyboardShortcuts keys(host);
    backend.onKey = [&keys](eng::HostKey key) { keys.onKey(key); };
    auto last = Clock::now();
    while (!director->isEnded()) {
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
            // Fast forward runs the simulation several times per frame with the same dt (longer
            // steps would change how the game plays) and draws only the last one.
            director->setRenderingEnabled(false);
            for (int step = 1; step < keys.getSpeed(); ++step) {
                host.frame(dt);
            }
            director->setRenderingEnabled(true);
            host.frame(dt);
            backend.present();
            last = now;
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(interval - elapsed));
        }
    }
    return 0;
}
