/*
 * Turns the stored best score of each mode into a line of text and hangs the three lines on the
 * node it is given.
 */
#include "dialogs/ModeBestScores.h"

#include "engine/Label.h"
#include "engine/StringUtils.h"
#include "engine/UserDefault.h"

#include "dialogs/DialogParts.h"
#include "dialogs/WinLoseInfo.h"
#include "widgets/Widgets.h"

namespace dialogs {

namespace {

// Under each mode's two description lines, starting where its heading starts.
constexpr eng::Vec2 LINE_START[3] = {{566, 672}, {566, 465}, {566, 252}};
const eng::Color4B BEST_TEXT{190, 20, 20, 255};

} // namespace

std::string bestScoreLine(int mode) {
    // Mode 2 reads the key "bestscore_2"; a key never stored gives 0.
    const int best = eng::UserDefault::getInstance().getIntegerForKey(eng::format("bestscore_%d", mode), 0);
    return best > 0 ? "Best score: " + WinLoseInfo::formatScore(best) : std::string("No best score yet");
}

std::array<eng::Label*, 3> addModeBestScores(eng::Node* background) {
    std::array<eng::Label*, 3> lines{};
    for (int mode = 1; mode <= 3; ++mode) {
        eng::Label* line = widgets::addLabel(background, bestScoreLine(mode), widgets::BOLD_FONT, 34,
                                             LINE_START[mode - 1], BEST_TEXT);
        if (line != nullptr) {
            // Anchoring the left edge keeps the starts aligned however many digits follow.
            line->setAnchorPoint(eng::Vec2(0, 0.5f));
        }
        // Modes count from 1 but the array from 0; a null line keeps its slot.
        lines[static_cast<size_t>(mode - 1)] = line;
    }
    return lines;
}

} // namespace dialogs
