#pragma once
// printf-style formatting into a std::string.

#include <string>

namespace eng {

std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace eng
