#pragma once
// Which dialogs are open over the game screen, for the driver's state dump.

#include <string>
#include <vector>

namespace eng {
class Node;
}

// The class names of the open dialogs, bottom to top: those on the game layer in drawing order,
// then those its parent draws above it (the quit dialog). Empty for a null layer.
std::vector<std::string> openDialogNames(const eng::Node* gameLayer);
