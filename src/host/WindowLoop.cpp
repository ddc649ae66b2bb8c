#include "host/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Backend.h"
#include "engine/Director.h"

#include "host/GameHost.h"

int runWindowLoop(GameHost& host) {
    using Clock = std::chrono::steady_clock;
    eng::Director* director = eng::Director::getInstance();
    eng::Backend& backend = host.getBackend();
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
            host.frame(static_cast<float>(std::min(elapsed, 0.5)));
            backend.present();
            last = now;
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(interval - elapsed));
        }
    }
    return 0;
}
