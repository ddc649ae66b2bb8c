#pragma once
// A pixel's colour as text for failure messages: "(r, g, b)".

#include <string>

#include "engine/Types.h"

namespace testsupport {

inline std::string describe(const eng::Color4B& c) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string text = "(";
    text += std::to_string(c.r);
    text += ", ";
    text += std::to_string(c.g);
    text += ", ";
    text += std::to_string(c.b);
    text += ')';
    return text;
}

} // namespace testsupport
