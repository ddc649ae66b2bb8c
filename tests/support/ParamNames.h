#pragma once
// Names value-parameterised cases after what their PrintTo says ("type 0 level 5" becomes
// type_0_level_5), so a test's name tells the case and stays the same from build to build.
// Pass testnames::Printed() as the last argument of INSTANTIATE_TEST_SUITE_P.

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace testnames {

// Letters and digits are kept, a minus sign before a digit is spelt "minus" (so "kind -1" and
// "kind 1" differ), every other run of characters becomes one underscore, none at either end.
inline std::string identifier(const std::string& text) {
    std::string name;
    bool gap = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool minus =
            c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (!std::isalnum(c) && !minus) {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) {
            name += '_';
        }
        gap = false;
        if (minus) {
            name += "minus";
        } else {
            name += static_cast<char>(c);
        }
    }
    return name;
}

struct Printed {
    template <typename T> std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return identifier(::testing::PrintToString(info.param));
    }
};

} // namespace testnames
