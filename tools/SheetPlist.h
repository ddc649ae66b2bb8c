#pragma once

// Text of the XML sprite-sheet property list (format 2) that the game's sprite-frame cache reads.

#include <string>
#include <vector>

#include "ShelfPacker.h"

namespace tools {

struct SheetFrame {
    std::string name; // frame name as the game asks for it, e.g. "popup/icon_x.png"
    PackRect rect;    // place on the sheet, top-left origin, never rotated or trimmed
};

std::string writeSheetPlist(const std::vector<SheetFrame>& frames, const std::string& textureFileName,
                            int width, int height);

} // namespace tools
