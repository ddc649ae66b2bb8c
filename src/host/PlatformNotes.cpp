/*
 * Turns recorded platform calls into two kinds of picture hung on the running scene: a score
 * overlay that stays until a touch on it ends, and a note that times out. A line comes in through
 * onPlatformLine, which picks showScores or showNote; both build on a root from overlayRoot, so
 * their parts are placed in the game layer's units. The scene graph owns the nodes, and scores and
 * note are set to null when their node is removed, so a non-null pointer is what counts as shown.
 * A note ages only through update, which needs the time passed since its last call.
 */
#include "host/PlatformNotes.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/StringUtils.h"
#include "engine/UserDefault.h"

#include "dialogs/WinLoseInfo.h"
#include "game/GameLayer.h"

namespace {

// Above the game and every dialog, under the fast-forward badge.
constexpr int SCORES_Z = 99990;
constexpr int NOTE_Z = 99991;
const char* const BOLD = "fonts/Roboto-Bold.ttf";
const char* const REGULAR = "fonts/Roboto-Regular.ttf";
const char* const MODE_NAMES[3] = {"Easy", "Medium", "Hard"};
const eng::Color4F PANEL{0.06f, 0.08f, 0.12f, 0.94f};
const eng::Color4F PANEL_EDGE{1, 0.6f, 0.2f, 1};
// Where the pause menu's icon row is not (it sits at y 240 of the layer): just above it.
constexpr float NOTE_Y = 345;
constexpr float MENU_CENTRE_X = 90 + 587;

// A plain text search, not a JSON parse: the closing quote keeps a longer name that starts the
// same way from matching.
bool isCall(const std::string& line, const char* method) {
    // The desktop platform side writes "method":"name" with no space (see its PlatformLog).
    return line.find(std::string("\"method\":\"") + method + "\"") != std::string::npos;
}

// Returns null, with nothing added to the parent, when the label cannot be created, so callers
// that keep the result must check it.
eng::Label* addText(eng::Node* parent, const std::string& text, const char* font, float size, eng::Vec2 at,
                    eng::Vec2 anchor, eng::Color4B colour) {
    eng::Label* label = eng::Label::createWithTTF(text, font, size);
    if (label != nullptr) {
        label->setTextColor(colour);
        label->setAnchorPoint(anchor);
        label->setPosition(at);
        parent->addChild(label);
    }
    return label;
}

// Each mode has its own key, such as bestscore_2. A missing key reads as 0, so it gives the same
// text as a stored 0.
std::string bestOf(int mode) {
    const int best = eng::UserDefault::getInstance().getIntegerForKey(eng::format("bestscore_%d", mode), 0);
    return best > 0 ? WinLoseInfo::formatScore(best) : std::string("none yet");
}

} // namespace

void PlatformNotes::onPlatformLine(const std::string& line, GameLayer* layer) {
    if (layer == nullptr) {
        return;
    }
    if (isCall(line, "sShowLeaderboards")) {
        showScores(layer);
    } else if (isCall(line, "sRateUs")) {
        showNote("On a phone: the store page, to rate the game", layer);
    } else if (isCall(line, "sSendFeedback")) {
        showNote(eng::format("On a phone: a feedback mail to %s", VELTRANE_FEEDBACK_MAIL), layer);
    }
}

// Copies the layer's placement by mapping two of its points to world space: (0, 0) gives the
// position, and the step to (1, 0) along x gives the scale. If they land at x 100 and 100.5, the
// scale is 0.5. One scale serves both axes, so this fits a layer that is neither rotated nor
// stretched unevenly. Returns null when no scene is running.
eng::Node* PlatformNotes::overlayRoot(GameLayer* layer, int zOrder) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    auto* root = eng::Layer::create();
    const eng::Vec2 origin = layer->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Vec2 unit = layer->convertToWorldSpace(eng::Vec2(1, 0)) - origin;
    root->setAnchorPoint(eng::Vec2(0, 0));
    root->setContentSize(layer->getContentSize());
    root->setPosition(origin);
    root->setScale(unit.x);
    scene->addChild(root, zOrder);
    return root;
}

void PlatformNotes::showScores(GameLayer* layer) {
    // A repeated call replaces the overlay, so two never stack and the scores are read afresh.
    closeScores();
    eng::Node* root = overlayRoot(layer, SCORES_Z);
    if (root == nullptr) {
        return;
    }
    // The cast holds because overlayRoot creates its node as an eng::Layer.
    scores = static_cast<eng::Layer*>(root);
    const eng::Size size = layer->getContentSize();
    auto* shade = eng::DrawNode::create();
    // Wider than the layer, so the bars beside a letterboxed picture are shaded too.
    shade->drawSolidRect(eng::Vec2(-size.width, -size.height), eng::Vec2(2 * size.width, 2 * size.height),
                         eng::Color4F(0, 0, 0, 0.6f));
    const eng::Vec2 centre(size.width / 2, size.height / 2);
    const eng::Vec2 half(330, 260);
    // Drawn before the panel and 6 units larger on each side, so what stays visible of it is a
    // border.
    shade->drawSolidRect(centre - half - eng::Vec2(6, 6), centre + half + eng::Vec2(6, 6), PANEL_EDGE);
    shade->drawSolidRect(centre - half, centre + half, PANEL);
    scores->addChild(shade);
    const eng::Color4B white(255, 255, 255, 255);
    const eng::Color4B gold(255, 214, 64, 255);
    addText(scores, "Best scores", BOLD, 64, centre + eng::Vec2(0, 180), eng::Vec2(0.5f, 0.5f), white);
    scoreValues.clear();
    for (int mode = 1; mode <= 3; ++mode) {
        // Puts the rows for modes 1, 2 and 3 at 70 above, 30 below and 130 below the centre.
        const float y = centre.y + 70 - 100.0f * static_cast<float>(mode - 1);
        addText(scores, MODE_NAMES[mode - 1], BOLD, 50, eng::Vec2(centre.x - 250, y), eng::Vec2(0, 0.5f),
                white);
        // Pushed even when null, so the rows keep their mode order; getScoreRows gives an empty
        // string for such a label.
        scoreValues.push_back(
            addText(scores, bestOf(mode), BOLD, 50, eng::Vec2(centre.x + 250, y), eng::Vec2(1, 0.5f), gold));
    }
    addText(scores, "Tap anywhere to close", REGULAR, 34, centre + eng::Vec2(0, -215), eng::Vec2(0.5f, 0.5f),
            eng::Color4B(200, 200, 200, 255));

    // Modal like the browser's: every touch is taken, and lifting it closes the overlay.
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](eng::Touch*) { return true; };
    listener->onTouchEnded = [this](eng::Touch*) { closeScores(); };
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                              scores);
}

void PlatformNotes::closeScores() {
    if (scores != nullptr) {
        // Leaving the scene ends its listener; the scene graph releases it.
        scores->removeFromParent();
        scores = nullptr;
        // These labels were children of the removed overlay, so their pointers must not outlive
        // it.
        scoreValues.clear();
    }
}

void PlatformNotes::showNote(const std::string& text, GameLayer* layer) {
    // One note at a time: a new one replaces the old even while that is still fading.
    if (note != nullptr) {
        note->removeFromParent();
        note = nullptr;
    }
    note = overlayRoot(layer, NOTE_Z);
    if (note == nullptr) {
        return;
    }
    noteParts.clear();
    noteLabel = addText(note, text, BOLD, 34, eng::Vec2(MENU_CENTRE_X, NOTE_Y), eng::Vec2(0.5f, 0.5f),
                        eng::Color4B(255, 255, 255, 255));
    if (noteLabel == nullptr) {
        return;
    }
    // A plate that fits the text, under it.
    const eng::Size text2 = noteLabel->getContentSize();
    auto* plate = eng::DrawNode::create();
    const eng::Vec2 half(text2.width / 2 + 20, text2.height / 2 + 10);
    plate->drawSolidRect(eng::Vec2(MENU_CENTRE_X, NOTE_Y) - half, eng::Vec2(MENU_CENTRE_X, NOTE_Y) + half,
                         eng::Color4F(0.06f, 0.08f, 0.12f, 0.92f));
    // The label had to exist first, since the plate is sized from it; order -1 still puts the
    // plate behind the text.
    note->addChild(plate, -1);
    noteParts = {plate, noteLabel};
    noteAge = 0;
}

void PlatformNotes::update(float dt) {
    if (note == nullptr) {
        return;
    }
    noteAge += dt;
    // Tested before the fade, so the opacity factor below stays above 0 and the conversion to
    // uint8_t never sees a negative number.
    if (noteAge >= NOTE_HOLD + NOTE_FADE) {
        note->removeFromParent();
        note = nullptr;
        noteLabel = nullptr;
        noteParts.clear();
        return;
    }
    if (noteAge > NOTE_HOLD) {
        // Falls evenly from 255 over NOTE_FADE: at age 2.8 s, 0.3 of the 0.6 s has passed and the
        // opacity is 127.
        const auto opacity = static_cast<uint8_t>(255 * (1 - (noteAge - NOTE_HOLD) / NOTE_FADE));
        for (eng::Node* part : noteParts) {
            part->setOpacity(opacity);
        }
    }
}

bool PlatformNotes::isScoresShown() const {
    return scores != nullptr;
}

bool PlatformNotes::isNoteShown() const {
    return note != nullptr;
}

std::string PlatformNotes::getNoteText() const {
    return noteLabel != nullptr ? noteLabel->getString() : std::string();
}

std::vector<std::string> PlatformNotes::getScoreRows() const {
    std::vector<std::string> rows;
    for (const eng::Label* value : scoreValues) {
        rows.push_back(value != nullptr ? value->getString() : std::string());
    }
    return rows;
}
