#pragma once
// Which dialogs are open over the game screen, for the driver's state dump.

#include <string>
#include <vector>

namespace eng {
class Node;
}

// The node names of the open dialogs, bottom to top: those on the game layer, then those its
// parent holds above it (the quit dialog). Empty for a null layer.
std::vector<std::string> openDialogNames(const eng::Node* gameLayer);
