#pragma once
// The best score of each mode under its description in the difficulty chooser, read from the
// stored best scores, so the player sees what there is to beat before choosing.

#include <array>
#include <string>

namespace eng {
class Label;
class Node;
} // namespace eng

namespace dialogs {

// Adds the three lines to the chooser's background; a line whose font cannot be opened is none.
// Index 0 is Easy, 1 Medium, 2 Hard.
std::array<eng::Label*, 3> addModeBestScores(eng::Node* background);
// "Best score: 1,234", or "No best score yet" for a mode never finished with points.
std::string bestScoreLine(int mode);

} // namespace dialogs
