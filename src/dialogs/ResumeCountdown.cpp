#include "dialogs/ResumeCountdown.h"

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"

#include "dialogs/DialogParts.h"

void ResumeCountdown::attach(eng::Node* dialog) {
    digit = dialogs::addFrameSprite(dialog, "countdown_3.png", dialogs::COUNTDOWN_POSITION);
}

void ResumeCountdown::start(eng::Node* background) {
    if (counting || finished) {
        return;
    }
    counting = true;
    remaining = 3.99f;
    // The 3 shows from the press on. Starting from 0 instead would make a first frame of 3 s or
    // more (n = 0) look like "nothing new" and the count would hang until n reached -1.
    lastShown = 3;
    if (background != nullptr) {
        background->setVisible(false);
    }
}

bool ResumeCountdown::step(float dt) {
    if (!counting) {
        return false;
    }
    remaining -= dt;
    const int n = static_cast<int>(remaining); // truncates towards zero
    if (n == lastShown) {
        return false;
    }
    lastShown = n;
    if (n < 1) {
        counting = false;
        finished = true;
        return true;
    }
    if (n <= 2 && digit != nullptr) {
        digit->setSpriteFrame(eng::format("countdown_%d.png", n));
    }
    return false;
}
